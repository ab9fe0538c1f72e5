// Inside the library: a packed DIB of 1, 4 or 8 bits read from its global memory block.
// Nothing is trusted: the header's sizes are checked against the block's real size before a row is
// read, so a damaged block gives an error, never a read past its end.
#pragma once

#include "hrefgf32.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace hrefgf {

class TLockedDib {
public:
  // Locks the block for as long as the reader lives; Valid() tells whether it is a DIB we can read.
  explicit TLockedDib(THrefGlobal block);
  ~TLockedDib();
  TLockedDib(const TLockedDib&) = delete;
  TLockedDib& operator=(const TLockedDib&) = delete;

  bool Valid() const { return FValid; }
  int32_t Width() const { return FWidth; }
  int32_t Height() const { return FHeight; }
  int32_t Bits() const { return FBits; }
  // The colour table as 0x00RRGGBB values.
  const std::vector<uint32_t>& Colors() const { return FColors; }
  // Row y counted from the top, as packed in the block.
  const uint8_t* Row(int32_t y) const;

private:
  bool Read();

  THrefGlobal FBlock;
  const uint8_t* FData = nullptr;
  bool FValid = false;
  int32_t FWidth = 0;
  int32_t FHeight = 0;
  int32_t FBits = 0;
  bool FTopDown = false;
  size_t FStride = 0;
  const uint8_t* FPixels = nullptr;
  std::vector<uint32_t> FColors;
};

// Bytes of one row of width pixels at bits per pixel, padded to whole 32-bit words.
inline size_t DibStride(int64_t width, int32_t bits) { return static_cast<size_t>((width * bits + 31) / 32 * 4); }

}  // namespace hrefgf
