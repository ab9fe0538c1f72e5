// For the harnesses that read back a GIF with giflib: the bytes in memory as giflib's input.
#pragma once

#include <gif_lib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

struct TMemorySource {
  const uint8_t* Data;
  size_t Size;
  size_t At = 0;
};

inline int ReadGif(GifFileType* gif, GifByteType* out, int n) {
  auto* s = static_cast<TMemorySource*>(gif->UserData);
  const size_t take = std::min(static_cast<size_t>(n), s->Size - s->At);
  std::memcpy(out, s->Data + s->At, take);
  s->At += take;
  return static_cast<int>(take);
}
