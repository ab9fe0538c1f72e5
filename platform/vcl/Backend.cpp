/*
 * Picks the backend: the one a TBackendScope put in place, else the platform's.
 */
#include "Backend.h"

namespace {

TBackend* gInPlace = nullptr;

}  // namespace

TBackend& Backend() { return gInPlace != nullptr ? *gInPlace : PlatformBackend(); }

TBackendScope::TBackendScope(TBackend& backend) : FPrevious(gInPlace) { gInPlace = &backend; }

// Nested scopes must end in reverse order, or an ended scope's backend returns.
TBackendScope::~TBackendScope() { gInPlace = FPrevious; }
