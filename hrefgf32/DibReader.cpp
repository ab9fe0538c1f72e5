/*
 * Locks a global block, copies out its header fields and colour table, then hands out row pointers
 * into the block itself, so these hold only while the reader lives and is valid.
 */
#include "DibReader.h"

#include "Gdi.h"
#include "Memory.h"

#include <cstring>

namespace hrefgf {

TLockedDib::TLockedDib(THrefGlobal block) : FBlock(block) {
  if (block != 0) FData = static_cast<const uint8_t*>(GlobalLock(block));
  FValid = FData != nullptr && Read();
}

TLockedDib::~TLockedDib() {
  if (FData != nullptr) GlobalUnlock(FBlock);
}

bool TLockedDib::Read() {
  const size_t blockSize = GlobalSize(FBlock);
  BITMAPINFOHEADER h;
  if (blockSize < sizeof h) return false;
  std::memcpy(&h, FData, sizeof h);
  if (h.biSize != sizeof h || h.biPlanes != 1 || h.biCompression != BI_RGB) return false;
  if (h.biBitCount != 1 && h.biBitCount != 4 && h.biBitCount != 8) return false;
  // Widened before the sign is turned, as the lowest 32-bit height has no positive counterpart in
  // 32 bits.
  const int64_t height = h.biHeight < 0 ? -static_cast<int64_t>(h.biHeight) : h.biHeight;
  if (h.biWidth < 1 || h.biWidth > 65535 || height < 1 || height > 65535) return false;
  const uint32_t maxColors = 1u << h.biBitCount;
  const uint32_t colors = h.biClrUsed != 0 ? h.biClrUsed : maxColors;
  if (colors > maxColors) return false;
  FStride = DibStride(h.biWidth, h.biBitCount);
  const uint64_t tableEnd = sizeof h + 4ull * colors;
  // For example, 10 pixels at 4 bits take 8 bytes a row, so 3 rows with 16 colours need 40 + 64 +
  // 24 = 128 bytes.
  if (tableEnd + static_cast<uint64_t>(FStride) * height > blockSize) return false;
  FWidth = h.biWidth;
  FHeight = static_cast<int32_t>(height);
  FBits = h.biBitCount;
  FTopDown = h.biHeight < 0;
  FColors.resize(colors);
  for (uint32_t i = 0; i < colors; ++i) {
    const uint8_t* q = FData + sizeof h + 4 * i;  // blue, green, red, unused
    FColors[i] = (static_cast<uint32_t>(q[2]) << 16) | (static_cast<uint32_t>(q[1]) << 8) | q[0];
  }
  FPixels = FData + tableEnd;
  return true;
}

const uint8_t* TLockedDib::Row(int32_t y) const {
  // Of 3 rows stored bottom-up, row 0 is stored row 2; y must be within 0..FHeight - 1, as nothing
  // checks it here.
  const int32_t stored = FTopDown ? y : FHeight - 1 - y;
  return FPixels + static_cast<size_t>(stored) * FStride;
}

}  // namespace hrefgf
