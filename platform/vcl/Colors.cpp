#include "Colors.h"

#include "Backend.h"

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
