// Inside the platform layer only: the one table of drawing objects behind palette and bitmap
// handles, so that DeleteObject frees either and a handle of one kind is never taken for the other.
#pragma once

#include "Gdi.h"
#include "HandleTable.h"

#include <QImage>

#include <variant>
#include <vector>

struct TPaletteObject {
  std::vector<PALETTEENTRY> Entries;
};

// The pixels are a 32-bit picture, shared with whoever made the bitmap from one: a picture is
// copied only when one of its holders changes it.
struct TBitmapObject {
  QImage Pixels;  // Format_RGB32
};

using TGdiObject = std::variant<TPaletteObject, TBitmapObject>;

THandleTable<TGdiObject>& GdiObjects();
