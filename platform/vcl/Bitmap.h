// The class library's bitmap: a picture (BitmapPixels.h), and on demand a bitmap handle of the
// drawing system with the same pixels, which the GIF library reads. The handle belongs to the
// bitmap: a new picture or the bitmap's end frees it. The pictures are true colour, without a
// palette.
#pragma once

#include "BitmapPixels.h"
#include "Controls.h"
#include "Gdi.h"

// The root of the objects that can copy themselves from one another.
class TPersistent : public TObject {};

class TBitmap : public TPersistent {
public:
  TBitmap() = default;
  // A copy of the picture, as Assign takes it.
  explicit TBitmap(const TBitmapPixels& picture) { Assign(picture); }
  ~TBitmap() override;
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;

  // Takes a copy of the other bitmap's picture, or of the picture; the handle held so far is freed.
  void Assign(const TBitmap& source);
  void Assign(const TBitmapPixels& picture);
  const TBitmapPixels& Image() const { return FImage; }
  int32_t Width() const { return BitmapPixelsWidth(FImage); }
  int32_t Height() const { return BitmapPixelsHeight(FImage); }
  bool Empty() const { return BitmapPixelsNull(FImage); }
  // Row y from the top, Width() pixels of 0x??RRGGBB; null for a row outside the picture.
  const uint32_t* ScanLine(int32_t y) const;

  // The bitmap handle, made on the first read; 0 for an empty bitmap or one too large for a handle.
  HBITMAP Handle();
  bool HandleAllocated() const { return FHandle != HBITMAP{}; }
  // Always none: the picture is true colour.
  HPALETTE Palette() { return HPALETTE{}; }

private:
  void ReleaseHandle();

  TBitmapPixels FImage;
  HBITMAP FHandle{};
};

// A bitmap handle with a copy of the picture's pixels, or 0 (each platform's: the stand-in's
// bitmap on Linux and in the page, a DIB section on Windows); and its end.
HBITMAP NewBitmapHandle(const TBitmapPixels& picture);
void DeleteBitmapHandle(HBITMAP handle);
