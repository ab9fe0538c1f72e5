#include "Colors.h"

#include "Backend.h"

#include <cmath>

TColor ColorToRGB(TColor color) {
  if ((color & kSystemColorFlag) == kSystemColorFlag) return Backend().SystemColor(color & 0xFF);
  return color & 0x00FFFFFF;
}

TColor PlainSchemeColor(int index) {
  switch (index) {
    case 13: return RGB(0x00, 0x78, 0xD7);  // highlight
    case 15: return RGB(0xF0, 0xF0, 0xF0);  // button face
    case 26: return RGB(0x00, 0x66, 0xCC);  // hot light
    default: return clBlack;                // window text and the rest
  }
}

namespace {

// A channel of the screen's colour space, 0 to 255, as linear light from 0 to 1.
double LinearLight(int channel) {
  const double c = channel / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double RelativeLuminance(TColor color) {
  const TColor rgb = ColorToRGB(color);
  return 0.2126 * LinearLight(GetRValue(rgb)) + 0.7152 * LinearLight(GetGValue(rgb)) +
         0.0722 * LinearLight(GetBValue(rgb));
}

}  // namespace

double ContrastRatio(TColor a, TColor b) {
  const double la = RelativeLuminance(a) + 0.05;
  const double lb = RelativeLuminance(b) + 0.05;
  return la > lb ? la / lb : lb / la;
}
