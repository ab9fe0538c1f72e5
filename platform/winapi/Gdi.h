// The drawing-system calls of the program: palettes, device contexts of the display, and device-
// dependent bitmaps whose pixels are read out as device-independent rows. On Windows they are
// GDI's own (CreatePalette, GetPaletteEntries, GetNearestPaletteIndex, GetSystemPaletteEntries,
// GetDC, ReleaseDC, GetDeviceCaps, CreateBitmap, GetDIBits, DeleteObject, GetFocus); elsewhere our
// stand-ins, where palettes and bitmaps share one kind of handle, so DeleteObject frees either.
// The two small names the program adds, kPaletteVersion and MakeColorRef, are the same on both.
#pragma once

#include "WinTypes.h"

inline constexpr uint16_t kPaletteVersion = 0x300;

inline constexpr COLORREF MakeColorRef(uint8_t r, uint8_t g, uint8_t b) {
  return r | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}

#ifndef _WIN32  // on Windows <windows.h> declares all of these

struct PALETTEENTRY {
  uint8_t peRed;
  uint8_t peGreen;
  uint8_t peBlue;
  uint8_t peFlags;
};

// A header and palNumEntries entries in one block; the entries go on past the declared one.
struct LOGPALETTE {
  uint16_t palVersion;
  uint16_t palNumEntries;
  PALETTEENTRY palPalEntry[1];
};

// The 40-byte header of a device-independent bitmap, field for field.
struct BITMAPINFOHEADER {
  uint32_t biSize;
  int32_t biWidth;
  int32_t biHeight;  // rows bottom-up when positive, top-down when negative
  uint16_t biPlanes;
  uint16_t biBitCount;
  uint32_t biCompression;
  uint32_t biSizeImage;
  int32_t biXPelsPerMeter;
  int32_t biYPelsPerMeter;
  uint32_t biClrUsed;
  uint32_t biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);

struct RGBQUAD {
  uint8_t rgbBlue;
  uint8_t rgbGreen;
  uint8_t rgbRed;
  uint8_t rgbReserved;
};

struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
};

inline constexpr int32_t SIZEPALETTE = 104;
inline constexpr UINT CLR_INVALID = 0xFFFFFFFF;
inline constexpr uint32_t BI_RGB = 0;
inline constexpr UINT DIB_RGB_COLORS = 0;

// A palette of the given entries; 0 when the version is not 0x300 or there are no entries.
extern "C" HPALETTE CreatePalette(const LOGPALETTE* palette);
// Copies entries start.. of the palette, at most count of them, and gives how many it copied;
// with entries null, gives the palette's entry count. 0 for an unknown palette.
extern "C" UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries);
// The entry closest to the colour (red, green, blue distance), the first of equals; CLR_INVALID
// for an unknown palette.
extern "C" UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF color);
// Frees a palette or a bitmap: FALSE for an unknown handle.
extern "C" BOOL DeleteObject(HGDIOBJ object);

// The window with the keyboard focus, 0 when none of the program's windows has it.
extern "C" HWND GetFocus();
// A device context for the window's display; window 0 stands for the whole screen.
extern "C" HDC GetDC(HWND window);
// 1 when the context was taken for that window and is now released, else 0.
extern "C" int32_t ReleaseDC(HWND window, HDC dc);
// SIZEPALETTE: the display's palette entries, 0 on a display without a palette. Every other
// index gives 0.
extern "C" int32_t GetDeviceCaps(HDC dc, int32_t index);
// Copies entries start.. of the display's palette; 0 on a display without a palette.
extern "C" UINT GetSystemPaletteEntries(HDC dc, UINT start, UINT count, PALETTEENTRY* entries);

// A device-dependent bitmap of 32 bits per pixel (planes 1): rows top-down, 4 bytes a pixel in
// the order blue, green, red, unused (the unused byte may hold anything, here and in GetDIBits). bits null gives a black bitmap. 0 for other formats or a
// size outside 1..32767.
extern "C" HBITMAP CreateBitmap(int32_t width, int32_t height, UINT planes, UINT bitCount, const void* bits);
// Reads the bitmap as a device-independent one. With bits null and biBitCount 0 in the header,
// fills in the header of the bitmap's own 32-bit form and gives its height. Otherwise the header
// must ask for 32 bits, BI_RGB, the bitmap's width and (either sign) its height: copies scan lines
// start to start + lines - 1 (counted from the bottom for a positive height, from the top for a
// negative one) into bits and gives how many it copied. 0 on any error.
extern "C" int32_t GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info,
                             UINT usage);

#endif
