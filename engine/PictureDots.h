// An image's colours as the figure's dots (ColorDots.h): apart from the engine's own header, so
// that the engine sees no picture type.
#pragma once

#include "BitmapPixels.h"
#include "ColorDots.h"

#include <vector>

// The dots of a picture (0x??RRGGBB pixels), in the order of their bins; none for an empty one.
std::vector<TColorDot> ColorDotsOf(const TBitmapPixels& picture);
