/*
 * Keeps a white picture and the pixel canvas on it in step, for elements on the screen and, with a
 * fixed size, off it.
 */
#include "PixelPicture.h"

#include <algorithm>

namespace {

TBitmapPixels WhitePicture(int32_t width, int32_t height) {
  TBitmapPixels pixels = NewBitmapPixels(width, height);
  for (int32_t y = 0; y < BitmapPixelsHeight(pixels); ++y) std::fill_n(BitmapPixelsRow(pixels, y), width, 0xFFFFFFFFu);
  return pixels;
}

}  // namespace

void TPixelPicture::Fit(TSize size, double ratio) {
  // Before the size test, since the ratio can change while the pixel size stays.
  if (FCanvas) FCanvas->SetPixelRatio(ratio);
  if (!BitmapPixelsNull(FPixels) && BitmapPixelsWidth(FPixels) == size.Width && BitmapPixelsHeight(FPixels) == size.Height)
    return;
  FPixels = WhitePicture(size.Width, size.Height);
  // The address is the same but the pixels are new, so the canvas must forget its last clear.
  if (FCanvas) FCanvas->SetPicture(&FPixels);
  if (FOnNewPicture) FOnNewPicture(size);
}

TCanvas* TPixelPicture::Canvas(TSize size, double ratio) {
  if (!FCanvas) {
    // Only the first call uses size and ratio; later changes come through Fit, which found no
    // canvas here to give the ratio to.
    Fit(size, ratio);
    FCanvas = std::make_unique<TPixelCanvas>(&FPixels);
    FCanvas->SetPixelRatio(ratio);
    FCanvas->OnChange = FOnChange;
  }
  return FCanvas.get();
}

namespace {

class TPixelOffscreenPicture final : public TOffscreenPicture {
public:
  TPixelOffscreenPicture(int32_t width, int32_t height, double ratio)
      : FPixels(WhitePicture(width, height)), FCanvas(&FPixels) {
    FCanvas.SetPixelRatio(ratio);
  }
  TCanvas& Canvas() override { return FCanvas; }
  const TBitmapPixels& Pixels() override { return FPixels; }

private:
  TBitmapPixels FPixels;
  TPixelCanvas FCanvas;
};

}  // namespace

std::unique_ptr<TOffscreenPicture> NewPixelOffscreenPicture(int32_t width, int32_t height, double ratio) {
  return std::make_unique<TPixelOffscreenPicture>(width, height, ratio);
}
