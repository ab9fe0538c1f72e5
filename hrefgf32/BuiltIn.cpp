// In the page the library is linked into the program: it makes itself known under its file name,
// so the program loads it and finds its two entry points by name as from a file.
#include "BuiltInLibrary.h"
#include "hrefgf32.h"

#include <cstring>

namespace {

FARPROC Export(const char* procName) {
  if (std::strcmp(procName, "IDDBtoDIB") == 0) return reinterpret_cast<FARPROC>(&IDDBtoDIB);
  if (std::strcmp(procName, "an_wtgifstreamdib") == 0) return reinterpret_cast<FARPROC>(&an_wtgifstreamdib);
  return nullptr;
}

}  // namespace

// The name the program's link asks for, so this file is linked in and kept, and registers the library.
extern "C" [[gnu::used]] const bool hrefgf32_built_in = RegisterBuiltInLibrary("hrefgf32.dll", &Export);
