// Inside the platform layer only: the one table of drawing objects behind palette and bitmap
// handles, so that DeleteObject frees either and a handle of one kind is never taken for the other.
#pragma once

#include "Gdi.h"
#include "HandleTable.h"

#include <variant>
#include <vector>

struct TPaletteObject {
  std::vector<PALETTEENTRY> Entries;
};

struct TBitmapObject {
  int32_t Width = 0;
  int32_t Height = 0;
  std::vector<uint32_t> Pixels;  // top-down rows, 0x00RRGGBB
};

using TGdiObject = std::variant<TPaletteObject, TBitmapObject>;

THandleTable<TGdiObject>& GdiObjects();
