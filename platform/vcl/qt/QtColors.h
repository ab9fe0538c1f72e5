// A class-library colour as Qt's: system colours resolved from the scheme, fully opaque.
#pragma once

#include "Colors.h"

#include <QRgb>

inline QRgb ToQRgb(TColor color) {
  const TColor rgb = ColorToRGB(color);
  return qRgb(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}
