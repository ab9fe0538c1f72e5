// The caller's buffer, into which every byte of the GIF goes: a piece that would not fit is refused
// whole, so nothing is ever written past the capacity. A refusal, like every failure on the way,
// is thrown as the code the call gives back.
#pragma once

#include "hrefgf32.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>

namespace hrefgf {

// A failure on the way, carried to the boundary as its code.
struct TGifFailure {
  int16_t Code;
};

class TSink {
public:
  TSink(uint8_t* data, int32_t capacity) : FData(data), FCapacity(capacity) {}
  void Put(const uint8_t* bytes, size_t length) {
    if (length > static_cast<size_t>(FCapacity - FUsed)) throw TGifFailure{kGifErrorCapacity};
    std::memcpy(FData + FUsed, bytes, length);
    FUsed += static_cast<int32_t>(length);
  }
  void Put(std::initializer_list<uint8_t> bytes) { Put(bytes.begin(), bytes.size()); }
  // A 16-bit word of the format, low byte first.
  void PutWord(uint32_t value) { Put({static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)}); }
  int32_t Used() const { return FUsed; }

private:
  uint8_t* FData;
  int32_t FCapacity;
  int32_t FUsed = 0;
};

}  // namespace hrefgf
