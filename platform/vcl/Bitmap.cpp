/*
 * Holds a picture and a handle made from it on demand; a new picture frees the old handle first,
 * so Handle gives no stale pixels.
 */
#include "Bitmap.h"

TBitmap::~TBitmap() { ReleaseHandle(); }

void TBitmap::Assign(const TBitmap& source) {
  if (&source != this) Assign(source.FImage);
}

void TBitmap::Assign(const TBitmapPixels& picture) {
  ReleaseHandle();
  FImage = picture;
}

const uint32_t* TBitmap::ScanLine(int32_t y) const {
  if (Empty() || y < 0 || y >= Height()) return nullptr;
  return BitmapPixelsRow(FImage, y);
}

HBITMAP TBitmap::Handle() {
  // After a failed creation the handle stays 0, so the next call tries again.
  if (FHandle == HBITMAP{} && !Empty()) FHandle = NewBitmapHandle(FImage);
  return FHandle;
}

void TBitmap::ReleaseHandle() {
  if (FHandle != HBITMAP{}) DeleteBitmapHandle(FHandle);
  // Cleared so it is not deleted twice.
  FHandle = HBITMAP{};
}
