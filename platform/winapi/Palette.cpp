/*
 * Holds the table shared by palettes and bitmaps, and the calls that make, read, search and delete
 * palettes. A palette is stored as its own copy of the caller's entries. Reads run inside the
 * table's With, under its lock, and first check that the handle stands for a palette, so a bitmap
 * handle gets the same answer as an unknown one.
 */
#include "Diagnostics.h"
#include "GdiObjects.h"

#include <cstring>
#include <limits>

THandleTable<TGdiObject>& GdiObjects() {
  static THandleTable<TGdiObject> table(0x04080010u);
  return table;
}

extern "C" HPALETTE CreatePalette(const LOGPALETTE* palette) {
  if (palette == nullptr || palette->palVersion != kPaletteVersion || palette->palNumEntries == 0) return 0;
  TPaletteObject object;
  object.Entries.resize(palette->palNumEntries);
  // The entries run on past the one the structure declares.
  const auto* first = reinterpret_cast<const unsigned char*>(palette) + offsetof(LOGPALETTE, palPalEntry);
  // The caller's block must really hold palNumEntries entries, as nothing here can check its
  // length.
  std::memcpy(object.Entries.data(), first, object.Entries.size() * sizeof(PALETTEENTRY));
  return GdiObjects().Add(std::move(object));
}

extern "C" UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries) {
  return GdiObjects().With(palette, UINT{0}, [&](TGdiObject& object) -> UINT {
    auto* p = std::get_if<TPaletteObject>(&object);
    if (p == nullptr) return 0;
    const auto size = static_cast<UINT>(p->Entries.size());
    if (entries == nullptr) return size;
    if (start >= size) return 0;
    // start is below size, so this cannot wrap: 16 entries, start 12 and count 8 copy 4.
    const UINT n = count < size - start ? count : size - start;
    std::memcpy(entries, p->Entries.data() + start, n * sizeof(PALETTEENTRY));
    return n;
  });
}

extern "C" UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF color) {
  // Red is in the low byte, then green, then blue; the top byte is ignored.
  const int r = color & 0xFF;
  const int g = (color >> 8) & 0xFF;
  const int b = (color >> 16) & 0xFF;
  return GdiObjects().With(palette, CLR_INVALID, [&](TGdiObject& object) -> UINT {
    auto* p = std::get_if<TPaletteObject>(&object);
    if (p == nullptr) return CLR_INVALID;
    UINT best = 0;
    int bestDistance = std::numeric_limits<int>::max();
    for (UINT i = 0; i < p->Entries.size(); ++i) {
      const PALETTEENTRY& e = p->Entries[i];
      const int dr = e.peRed - r;
      const int dg = e.peGreen - g;
      const int db = e.peBlue - b;
      const int distance = dr * dr + dg * dg + db * db;
      // The strict comparison keeps the first of equal entries. The largest distance, 3 * 255 *
      // 255 = 195075, is far below the starting value, so entry 0 always replaces it.
      if (distance < bestDistance) {
        bestDistance = distance;
        best = i;
      }
    }
    return best;
  });
}

// Erasing the entry destroys the stored variant, and with it the entries or this object's hold on
// the pixels.
extern "C" BOOL DeleteObject(HGDIOBJ object) { return GdiObjects().Remove(object) ? TRUE : FALSE; }

int32_t LiveGdiObjects() { return GdiObjects().Count(); }
