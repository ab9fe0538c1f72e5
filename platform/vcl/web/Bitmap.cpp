// TBitmap in the page: the picture is our own pixels; its handle is a bitmap of the winapi
// stand-in with a copy of them. The pictures are true colour, without a palette.
#include "Bitmap.h"

#include "ImageBitmap.h"

HBITMAP TBitmap::Handle() {
  if (FHandle == 0 && !BitmapPixelsNull(FImage)) FHandle = CreateImageBitmap(FImage);
  return FHandle;
}

HPALETTE TBitmap::Palette() { return FPalette; }
