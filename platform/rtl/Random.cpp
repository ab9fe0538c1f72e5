#include "Random.h"

namespace {

constexpr uint32_t kStartState = 0;
// The one state of the generator; it belongs to the whole program, as its start is fixed.
uint32_t gRandomState = kStartState;

}  // namespace

int32_t Random(int32_t range) {
  // A 32-bit linear congruential step (full period); the high bits pick the result, since the low
  // bits of such a generator repeat quickly.
  gRandomState = gRandomState * 1664525u + 1013904223u;
  if (range <= 0) return 0;
  return static_cast<int32_t>((static_cast<uint64_t>(gRandomState) * static_cast<uint32_t>(range)) >> 32);
}

void RandomRestart() { gRandomState = kStartState; }
