// Eight pixels at a time, for the loops that run over every pixel of a frame: a frame mostly
// repeats itself, and eight equal pixels are found with one comparison instead of eight.
#pragma once

#include <cstdint>
#include <cstring>

constexpr uint64_t kEveryByte = 0x0101010101010101ull;

// Eight 8-bit pixels from any address.
inline uint64_t Load8(const uint8_t* bytes) {
  uint64_t eight;
  std::memcpy(&eight, bytes, 8);
  return eight;
}

// Whether one of the eight bytes is zero.
inline bool HasZeroByte(uint64_t eight) { return ((eight - kEveryByte) & ~eight & (kEveryByte << 7)) != 0; }

// Whether the eight colours are all this one; without a branch for each.
inline bool AllEqual8(const uint32_t* colors, uint32_t color) {
  uint32_t differ = 0;
  for (int i = 0; i < 8; ++i) differ |= colors[i] ^ color;
  return differ == 0;
}
