// Colours as the program names them: 0x00BBGGRR values for fixed colours, and system colours
// (high byte 0xFF, low byte the scheme index) that ColorToRGB resolves from the desktop's palette.
#pragma once

#include <cstdint>

using TColor = int32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clGreen = 0x008000;  // half-intensity green
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clWhite = 0xFFFFFF;
// No colour at all (where a colour may be left out).
inline constexpr TColor clNone = 0x1FFFFFFF;

inline constexpr TColor kSystemColorFlag = static_cast<TColor>(0xFF000000u);
inline constexpr TColor clWindowText = kSystemColorFlag | 8;
inline constexpr TColor clHighlight = kSystemColorFlag | 13;
inline constexpr TColor clBtnFace = kSystemColorFlag | 15;
inline constexpr TColor clHotLight = kSystemColorFlag | 26;

// The red, green and blue of a colour as 0x00BBGGRR; system colours follow the desktop's scheme.
TColor ColorToRGB(TColor color);
// The plain light scheme, where no desktop has one to give.
TColor PlainSchemeColor(int index);
// How far apart two colours are for the eye: the ratio of their relative luminances, each plus
// 0.05, the lighter over the darker (1 for the same colour, 21 for black on white). System
// colours are resolved first.
double ContrastRatio(TColor a, TColor b);

// The drawing system's own names for these where its header is in (Windows: macros of the same
// meaning), and these functions everywhere else.
#ifndef RGB
inline constexpr TColor RGB(int r, int g, int b) { return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16); }
#endif
#ifndef GetRValue
inline constexpr int GetRValue(TColor rgb) { return rgb & 0xFF; }
inline constexpr int GetGValue(TColor rgb) { return (rgb >> 8) & 0xFF; }
inline constexpr int GetBValue(TColor rgb) { return (rgb >> 16) & 0xFF; }
#endif
