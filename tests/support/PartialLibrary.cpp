// A broken GIF library for the tests: built twice, each time without one of the two entry points
// (WITHOUT_IDDBTODIB or WITHOUT_GIF_STREAM), and placed beside a test program as "hrefgf32.dll".
// The entry point it does have answers nothing of use, so a snapshot that relied on it shows.
#include "hrefgf32.h"

#include <cstdio>

#ifndef WITHOUT_IDDBTODIB
uint32_t IDDBtoDIB(uint32_t, uint32_t, int32_t) { return 0; }
#endif

#ifndef WITHOUT_GIF_STREAM
int16_t an_wtgifstreamdib(void* buffer, int32_t* size, int16_t, int32_t, int32_t, uint16_t, uint16_t, int32_t,
                          int32_t, THrefGifCallback, void*, const char*, int32_t) {
  if (buffer == nullptr || size == nullptr || *size < 8) return kGifErrorCapacity;
  std::snprintf(static_cast<char*>(buffer), 8, "PARTIAL");
  *size = 7;
  return kGifDone;
}
#endif
