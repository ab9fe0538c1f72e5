// The drawing-system calls on Windows: palettes, device contexts and bitmaps are GDI's own
// (CreatePalette, GetPaletteEntries, GetNearestPaletteIndex, GetSystemPaletteEntries, GetDC,
// ReleaseDC, GetDeviceCaps, CreateBitmap, GetDIBits, DeleteObject, GetFocus), with the two small
// names the program adds on both systems.
#pragma once

#include "WinTypes.h"

inline constexpr uint16_t kPaletteVersion = 0x300;

inline constexpr COLORREF MakeColorRef(uint8_t r, uint8_t g, uint8_t b) {
  return r | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}
