// Eight pixels at a time, for the loops that run over every pixel of a frame: a frame mostly
// repeats itself, and eight equal pixels are found with one comparison instead of eight.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace hrefgf {

constexpr uint64_t kEveryByte = 0x0101010101010101ull;

// Eight 8-bit pixels from any address.
inline uint64_t Load8(const uint8_t* bytes) {
  uint64_t eight;
  std::memcpy(&eight, bytes, 8);
  return eight;
}

// Whether one of the eight bytes is zero.
inline bool HasZeroByte(uint64_t eight) { return ((eight - kEveryByte) & ~eight & (kEveryByte << 7)) != 0; }

// The shift that brings the byte of the k-th pixel of a Load8 to the lowest byte.
constexpr int ByteShift(size_t k) {
  return static_cast<int>(std::endian::native == std::endian::little ? 8 * k : 8 * (7 - k));
}

// 0xFF in each byte that is zero, 0x00 in every other: exact, unlike HasZeroByte's test.
inline uint64_t ZeroBytes(uint64_t eight) {
  constexpr uint64_t kLow7 = kEveryByte * 0x7F;
  const uint64_t high = ~(((eight & kLow7) + kLow7) | eight | kLow7);  // 0x80 where the byte is zero
  return (high >> 7) * 0xFF;
}

// Whether the eight colours are all this one; without a branch for each.
inline bool AllEqual8(const uint32_t* colors, uint32_t color) {
  uint32_t differ = 0;
  for (int i = 0; i < 8; ++i) differ |= colors[i] ^ color;
  return differ == 0;
}

// How many of the first `most` pixels (at least one) equal the first, which is value; eight at a
// time while they last.
inline size_t RunLength(const uint8_t* pixels, size_t most, uint32_t value) {
  const uint64_t all = kEveryByte * value;
  size_t length = 1;
  while (length + 8 <= most) {
    const uint64_t differ = Load8(pixels + length) ^ all;
    if (differ != 0) {
      // The first differing pixel is the lowest differing byte in memory order.
      const int bit = std::endian::native == std::endian::little ? std::countr_zero(differ) : std::countl_zero(differ);
      return length + static_cast<size_t>(bit / 8);
    }
    length += 8;
  }
  while (length < most && pixels[length] == value) ++length;
  return length;
}

}  // namespace hrefgf
