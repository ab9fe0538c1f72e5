// The screen's scale on the Windows API. The program speaks in logical pixels, 96 to the inch, on
// every system; a window shows device pixels, MulDiv(v, dpi, 96) of them at its DPI. Here are the
// conversions, the faces and line widths for a DPI, and the DPI calls of Windows 10, looked up
// when the program runs so that it still starts on older systems (one DPI for every screen there).
#pragma once

#include "Canvas.h"
#include "Controls.h"

#include <windows.h>

#include <cstdint>

// The DPI at which a logical pixel is a device pixel.
constexpr int kLogicalDpi = 96;

int32_t ToDevicePixels(int32_t logical, int dpi);
TRect ToDevicePixels(const TRect& logical, int dpi);
// The nearest logical pixel.
int32_t ToLogicalPixels(int32_t device, int dpi);
// A size measured in device pixels as logical pixels, rounded up, so that what was measured fits.
int32_t ToLogicalSizeCovering(int32_t device, int dpi);

// The width of a line one logical pixel wide: the scale rounded half up, at least 1.
int LineWidthForDpi(int dpi);
// The face at the DPI, without antialiasing, so that text keeps its one exact colour.
HFONT NewFontForDpi(const TFontFace& face, int dpi);

// The window's DPI; where the system has no DPI per window, the system's.
int WindowDpi(HWND window);
// The window rectangle around a client rectangle, with the frame at the DPI.
void AdjustWindowRectForDpi(RECT& rect, DWORD style, DWORD exStyle, int dpi);
// The system's face for status text and tooltips at the DPI; nullptr where the system cannot say.
HFONT NewStatusFontForDpi(int dpi);
