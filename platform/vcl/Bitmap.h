// The class library's bitmap: a picture, and on demand a bitmap handle of the drawing system with
// the same pixels (and, for a picture with a colour table, a palette of that table).
// The handle and the palette belong to the bitmap: a new picture or the bitmap's end frees them.
#pragma once

#include "Controls.h"
#include "Gdi.h"

#include <QImage>

// The root of the objects that can copy themselves from one another.
class TPersistent : public TObject {};

class TBitmap : public TPersistent {
public:
  TBitmap() = default;
  ~TBitmap() override;
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;

  // Takes a copy of the picture; the handle and palette held so far are freed.
  void Assign(const QImage& picture);
  const QImage& Image() const { return FImage; }
  int32_t Width() const { return FImage.width(); }
  int32_t Height() const { return FImage.height(); }
  bool Empty() const { return FImage.isNull(); }

  // The bitmap handle, made on the first read; 0 for an empty bitmap or one too large for a handle.
  HBITMAP Handle();
  bool HandleAllocated() const { return FHandle != 0; }
  // A palette of the picture's colour table, made on the first read; 0 for a true-colour picture.
  HPALETTE Palette();

private:
  void ReleaseHandles();

  QImage FImage;
  HBITMAP FHandle = 0;
  HPALETTE FPalette = 0;
};
