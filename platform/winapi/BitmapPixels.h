// The pixels of a picture, and behind a bitmap handle of the stand-in: rows from the top, one
// 32-bit value a pixel, 0x??RRGGBB (the byte order of a device-independent bitmap's 32-bit rows;
// the top byte is no part of the colour). On Linux a Qt picture in Format_RGB32, shared with
// whoever holds a copy, so a picture is copied only when one of its holders changes it; elsewhere
// our own rows without padding, where a copy is a copy of the pixels.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <QImage>

using TBitmapPixels = QImage;

inline TBitmapPixels NewBitmapPixels(int32_t width, int32_t height) {
  return QImage(width, height, QImage::Format_RGB32);
}
// The picture in that format: itself if it is (sharing its pixels), else a copy converted.
inline TBitmapPixels AsBitmapPixels(const QImage& picture) {
  return picture.format() == QImage::Format_RGB32 ? picture : picture.convertToFormat(QImage::Format_RGB32);
}
inline bool BitmapPixelsNull(const QImage& pixels) { return pixels.isNull(); }
inline int32_t BitmapPixelsWidth(const QImage& pixels) { return pixels.width(); }
inline int32_t BitmapPixelsHeight(const QImage& pixels) { return pixels.height(); }
// Pixels from one row's start to the next's.
inline ptrdiff_t BitmapPixelsStride(const QImage& pixels) { return pixels.bytesPerLine() / 4; }
// Row y from the top (the first call after a copy was taken makes the pixels the holder's own).
inline uint32_t* BitmapPixelsRow(QImage& pixels, int32_t y) { return reinterpret_cast<uint32_t*>(pixels.scanLine(y)); }
inline const uint32_t* BitmapPixelsRow(const QImage& pixels, int32_t y) {
  return reinterpret_cast<const uint32_t*>(pixels.constScanLine(y));
}
#else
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
inline const TBitmapPixels& AsBitmapPixels(const TBitmapPixels& picture) { return picture; }
inline bool BitmapPixelsNull(const TBitmapPixels& pixels) { return pixels.Bits.empty(); }
inline int32_t BitmapPixelsWidth(const TBitmapPixels& pixels) { return pixels.Width; }
inline int32_t BitmapPixelsHeight(const TBitmapPixels& pixels) { return pixels.Height; }
inline ptrdiff_t BitmapPixelsStride(const TBitmapPixels& pixels) { return pixels.Width; }
inline uint32_t* BitmapPixelsRow(TBitmapPixels& pixels, int32_t y) {
  return pixels.Bits.data() + static_cast<size_t>(y) * static_cast<size_t>(pixels.Width);
}
inline const uint32_t* BitmapPixelsRow(const TBitmapPixels& pixels, int32_t y) {
  return pixels.Bits.data() + static_cast<size_t>(y) * static_cast<size_t>(pixels.Width);
}
#endif
