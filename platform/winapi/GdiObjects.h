// Inside the platform layer only: the one table of drawing objects behind palette and bitmap
// handles, so that DeleteObject frees either and a handle of one kind is never taken for the other.
#pragma once

#include "BitmapPixels.h"
#include "Gdi.h"
#include "HandleTable.h"

#include <variant>
#include <vector>

struct TPaletteObject {
  std::vector<PALETTEENTRY> Entries;
};

// The pixels are a 32-bit picture, in the backend's own type (BitmapPixels.h).
struct TBitmapObject {
  TBitmapPixels Pixels;
};

using TGdiObject = std::variant<TPaletteObject, TBitmapObject>;

THandleTable<TGdiObject>& GdiObjects();
