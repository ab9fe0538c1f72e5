// The screen's scale on the Windows API. The program speaks in logical pixels, 96 to the inch, on
// every system; a window shows device pixels, MulDiv(v, dpi, 96) of them at its DPI. Here are the
// conversions, and the faces and line widths for a DPI, which the window, its elements and the
// canvas share.
#pragma once

#include "Canvas.h"
#include "Controls.h"
#include "WinTypes.h"

#include <algorithm>
#include <cstdint>

// The DPI at which a logical pixel is a device pixel.
constexpr int kLogicalDpi = 96;

inline int32_t ToDevicePixels(int32_t logical, int dpi) { return MulDiv(logical, dpi, kLogicalDpi); }
inline TRect ToDevicePixels(const TRect& r, int dpi) {
  return {ToDevicePixels(r.Left, dpi), ToDevicePixels(r.Top, dpi), ToDevicePixels(r.Right, dpi),
          ToDevicePixels(r.Bottom, dpi)};
}
// The nearest logical pixel.
inline int32_t ToLogicalPixels(int32_t device, int dpi) { return MulDiv(device, kLogicalDpi, dpi); }
// A size measured in device pixels as logical pixels, rounded up, so that what was measured fits.
inline int32_t ToLogicalSizeCovering(int32_t device, int dpi) {
  return static_cast<int32_t>((static_cast<int64_t>(std::max(device, 0)) * kLogicalDpi + dpi - 1) / dpi);
}

// The width of a line one logical pixel wide: the scale rounded half up, at least 1.
inline int LineWidthForDpi(int dpi) { return std::max(1, (dpi + kLogicalDpi / 2) / kLogicalDpi); }
// The face at the DPI, without antialiasing, so that text keeps its one exact colour.
inline HFONT NewFontForDpi(const TFontFace& face, int dpi) {
  return CreateFontA(ToDevicePixels(face.Height, dpi), 0, 0, 0, FW_NORMAL, FALSE, face.Underline ? TRUE : FALSE, FALSE,
                     DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY,
                     DEFAULT_PITCH | FF_DONTCARE, face.Name.c_str());
}

// A 32-bit top-down DIB section of the size (each side at least 1), its pixels at bits; null when
// the system cannot make it.
inline HBITMAP NewTopDownDib(int32_t width, int32_t height, uint32_t*& bits) {
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), std::max(width, 1), -std::max(height, 1), 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* pixels = nullptr;
  const HBITMAP made = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
  bits = static_cast<uint32_t*>(pixels);
  return made;
}
