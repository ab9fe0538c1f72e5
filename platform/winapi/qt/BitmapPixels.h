// The pixels behind a bitmap handle on Linux: a Qt picture in Format_RGB32, shared with whoever
// made the bitmap from one, so a picture is copied only when one of its holders changes it.
#pragma once

#include <QImage>

#include <cstdint>

using TBitmapPixels = QImage;

inline TBitmapPixels NewBitmapPixels(int32_t width, int32_t height) {
  return QImage(width, height, QImage::Format_RGB32);
}
inline bool BitmapPixelsNull(const QImage& pixels) { return pixels.isNull(); }
inline int32_t BitmapPixelsWidth(const QImage& pixels) { return pixels.width(); }
inline int32_t BitmapPixelsHeight(const QImage& pixels) { return pixels.height(); }
// Row y from the top: the width's pixels of 0xFFRRGGBB.
inline uint32_t* BitmapPixelsRow(QImage& pixels, int32_t y) { return reinterpret_cast<uint32_t*>(pixels.scanLine(y)); }
inline const uint32_t* BitmapPixelsRow(const QImage& pixels, int32_t y) {
  return reinterpret_cast<const uint32_t*>(pixels.constScanLine(y));
}
