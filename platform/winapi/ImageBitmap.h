// The program's side of bitmaps: a bitmap handle made from a picture, sharing its pixels rather
// than copying them, as a bitmap of the drawing system holds its own pixels.
#pragma once

#include "BitmapPixels.h"
#include "WinTypes.h"

// A 32-bit bitmap of the picture; 0 for an empty picture or a side outside 1..32767.
HBITMAP CreateImageBitmap(const TBitmapPixels& picture);
