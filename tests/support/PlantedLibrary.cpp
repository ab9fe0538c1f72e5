// A library planted where the program writes its files, under the GIF library's name. If it is
// ever loaded it leaves a mark in the current folder, and what it answers is of no use.
#include "hrefgf32.h"

#include <cstdio>

namespace {

__attribute__((constructor)) void LeaveMark() {
  if (FILE* f = std::fopen("planted-library-ran", "w")) {
    std::fputs("loaded\n", f);
    std::fclose(f);
  }
}

}  // namespace

THrefGlobal IDDBtoDIB(THrefBitmap, THrefPalette, int32_t) { return THrefGlobal{}; }

int16_t an_wtgifstreamdib(void* buffer, int32_t* size, int16_t, int32_t, int32_t, uint16_t, uint16_t, int32_t,
                          int32_t, THrefGifCallback, void*, const char*, int32_t) {
  if (buffer == nullptr || size == nullptr || *size < 7) return kGifErrorCapacity;
  std::snprintf(static_cast<char*>(buffer), 7, "PLANTD");
  *size = 6;
  return kGifDone;
}
