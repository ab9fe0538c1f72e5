// TBitmap where the picture is the backend's own and its handle a bitmap of the winapi stand-in
// (Linux and the page): what does not depend on the kind of picture.
#include "Bitmap.h"

TBitmap::~TBitmap() { ReleaseHandles(); }

void TBitmap::Assign(const TBitmap& source) {
  if (&source != this) Assign(source.FImage);
}

void TBitmap::Assign(const TBitmapPixels& picture) {
  ReleaseHandles();
  FImage = picture;
}

void TBitmap::ReleaseHandles() {
  if (FHandle != 0) DeleteObject(FHandle);
  if (FPalette != 0) DeleteObject(FPalette);
  FHandle = 0;
  FPalette = 0;
}
