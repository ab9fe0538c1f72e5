// The pixels of a picture in the page, and behind a bitmap handle there: rows from the top, no
// padding, one 32-bit 0x00RRGGBB value per pixel (the byte order of a device-independent bitmap's
// 32-bit rows). A copy is a copy of the pixels.
#pragma once

#include <cstdint>
#include <vector>

struct TBitmapPixels {
  int32_t Width = 0;
  int32_t Height = 0;
  std::vector<uint32_t> Bits;
};

inline TBitmapPixels NewBitmapPixels(int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) return {};
  return {width, height, std::vector<uint32_t>(static_cast<size_t>(width) * static_cast<size_t>(height))};
}
inline bool BitmapPixelsNull(const TBitmapPixels& pixels) { return pixels.Bits.empty(); }
inline int32_t BitmapPixelsWidth(const TBitmapPixels& pixels) { return pixels.Width; }
inline int32_t BitmapPixelsHeight(const TBitmapPixels& pixels) { return pixels.Height; }
inline uint32_t* BitmapPixelsRow(TBitmapPixels& pixels, int32_t y) {
  return pixels.Bits.data() + static_cast<size_t>(y) * static_cast<size_t>(pixels.Width);
}
inline const uint32_t* BitmapPixelsRow(const TBitmapPixels& pixels, int32_t y) {
  return pixels.Bits.data() + static_cast<size_t>(y) * static_cast<size_t>(pixels.Width);
}
