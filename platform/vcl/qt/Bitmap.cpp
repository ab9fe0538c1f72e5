// TBitmap on Linux: the picture is a QImage; its handle is a bitmap of the winapi stand-in that
// shares the picture's pixels.
#include "Bitmap.h"

#include "ImageBitmap.h"

#include <vector>

TBitmap::~TBitmap() { ReleaseHandles(); }

void TBitmap::Assign(const TBitmap& source) {
  if (&source != this) Assign(source.FImage);
}

void TBitmap::Assign(const QImage& picture) {
  ReleaseHandles();
  FImage = picture;
}

HBITMAP TBitmap::Handle() {
  // The handle's bitmap shares the picture's pixels.
  if (FHandle == 0 && !FImage.isNull()) FHandle = CreateImageBitmap(FImage);
  return FHandle;
}

HPALETTE TBitmap::Palette() {
  const QList<QRgb> table = FImage.colorTable();
  if (FPalette == 0 && !table.isEmpty() && table.size() <= 256) {
    std::vector<unsigned char> block(offsetof(LOGPALETTE, palPalEntry) + table.size() * sizeof(PALETTEENTRY));
    auto* palette = reinterpret_cast<LOGPALETTE*>(block.data());
    palette->palVersion = kPaletteVersion;
    palette->palNumEntries = static_cast<uint16_t>(table.size());
    auto* entries = reinterpret_cast<PALETTEENTRY*>(block.data() + offsetof(LOGPALETTE, palPalEntry));
    for (qsizetype i = 0; i < table.size(); ++i)
      entries[i] = PALETTEENTRY{static_cast<uint8_t>(qRed(table[i])), static_cast<uint8_t>(qGreen(table[i])),
                                static_cast<uint8_t>(qBlue(table[i])), 0};
    FPalette = CreatePalette(palette);
  }
  return FPalette;
}

void TBitmap::ReleaseHandles() {
  if (FHandle != 0) DeleteObject(FHandle);
  if (FPalette != 0) DeleteObject(FPalette);
  FHandle = 0;
  FPalette = 0;
}
