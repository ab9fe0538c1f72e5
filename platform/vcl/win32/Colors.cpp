// System colours from the desktop's scheme.
#include "Colors.h"

TColor ColorToRGB(TColor color) {
  if ((color & kSystemColorFlag) == kSystemColorFlag) return static_cast<TColor>(GetSysColor(color & 0xFF));
  return color & 0x00FFFFFF;
}
