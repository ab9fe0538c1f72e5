// The class library's bitmap: a picture, and on demand a bitmap handle of the drawing system with
// the same pixels (and, for a picture with a colour table, a palette of that table).
// The handle and the palette belong to the bitmap: a new picture or the bitmap's end frees them.
// On Linux the picture is a QImage (qt/Bitmap.cpp), in the page our own pixels (web/Bitmap.cpp),
// each with a bitmap handle of the winapi stand-in (PictureBitmap.cpp); on Windows it is a
// 32-bit top-down DIB section, which is its handle as well (win32/Bitmap.cpp).
#pragma once

#include "Controls.h"
#include "Gdi.h"

#ifndef _WIN32
#include "BitmapPixels.h"
#endif

// The root of the objects that can copy themselves from one another.
class TPersistent : public TObject {};

class TBitmap : public TPersistent {
public:
  TBitmap() = default;
  ~TBitmap() override;
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;

  // Takes a copy of the other bitmap's picture; the handle held so far is freed.
  void Assign(const TBitmap& source);

#ifdef _WIN32
  // A copy of the picture, as Assign takes it.
  explicit TBitmap(HBITMAP picture) { Assign(picture); }
  // Takes a copy of the picture, any bitmap the system can read out (a window's DIB section, for
  // one); the handle held so far is freed. A picture that cannot be read leaves the bitmap empty.
  void Assign(HBITMAP picture);
  // A black picture of the given size, or an empty one for a side outside 1..32767.
  void SetSize(int32_t width, int32_t height);
  int32_t Width() const { return FWidth; }
  int32_t Height() const { return FHeight; }
  bool Empty() const { return FHandle == nullptr; }
  // Row y of the picture, counted from the top: Width() pixels of 0x00RRGGBB; null when empty.
  uint32_t* ScanLine(int32_t y) const;

  // The DIB section itself, which the GIF library's IDDBtoDIB reads; 0 for an empty bitmap.
  HBITMAP Handle() { return FHandle; }
  bool HandleAllocated() const { return FHandle != nullptr; }
  // Always 0: the picture is true colour.
  HPALETTE Palette() { return nullptr; }
#else
  // A copy of the picture, as Assign takes it.
  explicit TBitmap(const TBitmapPixels& picture) { Assign(picture); }
  // Takes a copy of the picture; the handle and palette held so far are freed.
  void Assign(const TBitmapPixels& picture);
  const TBitmapPixels& Image() const { return FImage; }
  int32_t Width() const { return BitmapPixelsWidth(FImage); }
  int32_t Height() const { return BitmapPixelsHeight(FImage); }
  bool Empty() const { return BitmapPixelsNull(FImage); }

  // The bitmap handle, made on the first read; 0 for an empty bitmap or one too large for a handle.
  HBITMAP Handle();
  bool HandleAllocated() const { return FHandle != 0; }
  // A palette of the picture's colour table, made on the first read; 0 for a true-colour picture.
  HPALETTE Palette();
#endif

private:
  void ReleaseHandles();

#ifdef _WIN32
  HBITMAP FHandle = nullptr;
  uint32_t* FBits = nullptr;  // the section's pixels, top-down
  int32_t FWidth = 0;
  int32_t FHeight = 0;
#else
  TBitmapPixels FImage;
  HBITMAP FHandle = 0;
  HPALETTE FPalette = 0;
#endif
};
