// TBitmap on Linux: the picture is a QImage; its handle is a bitmap of the winapi stand-in that
// shares the picture's pixels, and a picture with a colour table has a palette of it.
#include "Bitmap.h"

#include "ImageBitmap.h"

#include <vector>

HBITMAP TBitmap::Handle() {
  // The handle's bitmap shares the picture's pixels.
  if (FHandle == 0 && !FImage.isNull()) FHandle = CreateImageBitmap(FImage.convertToFormat(QImage::Format_RGB32));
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
