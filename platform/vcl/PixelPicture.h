// The picture of a drawing element where the picture is our own pixels (Linux, the page, the
// headless backend): a white picture at the element's pixel size, the pixel canvas on it, and the
// box of what changed since the backend last showed it. The backend shows it its own way.
#pragma once

#include "Bitmap.h"
#include "Backend.h"
#include "PixelCanvas.h"

#include <functional>
#include <memory>

class TPixelPicture {
public:
  // onChange: the canvas has drawn (after each drawing call that changed the picture); onNewPicture:
  // a new white picture of that size was made, which the backend shows whole.
  TPixelPicture(std::function<void()> onChange, std::function<void(TSize)> onNewPicture)
      : FOnChange(std::move(onChange)), FOnNewPicture(std::move(onNewPicture)) {}

  // A white picture of the size unless it has that size already, and the canvas, if made, drawing
  // at the ratio of picture pixels to logical ones.
  void Fit(TSize size, double ratio);
  // The canvas, made on the first call; the picture is fitted first.
  TCanvas* Canvas(TSize size, double ratio);
  // The box (right and bottom excluded) of what may differ since this was last asked.
  TRect TakeChanged() { return FCanvas ? FCanvas->TakeChanged() : TRect{}; }
  TBitmapPixels& Pixels() { return FPixels; }
  const TBitmapPixels& Pixels() const { return FPixels; }
  void CopyTo(TBitmap& bitmap) const { bitmap.Assign(FPixels); }

private:
  std::function<void()> FOnChange;
  std::function<void(TSize)> FOnNewPicture;
  TBitmapPixels FPixels;
  std::unique_ptr<TPixelCanvas> FCanvas;
};

// The off-screen picture of the platforms whose pictures are our own pixels.
std::unique_ptr<TOffscreenPicture> NewPixelOffscreenPicture(int32_t width, int32_t height, double ratio);
