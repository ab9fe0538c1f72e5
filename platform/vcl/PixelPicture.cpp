#include "PixelPicture.h"

#include <algorithm>

void TPixelPicture::Fit(TSize size, double ratio) {
  if (FCanvas) FCanvas->SetPixelRatio(ratio);
  if (!BitmapPixelsNull(FPixels) && BitmapPixelsWidth(FPixels) == size.Width && BitmapPixelsHeight(FPixels) == size.Height)
    return;
  FPixels = NewBitmapPixels(size.Width, size.Height);
  for (int32_t y = 0; y < BitmapPixelsHeight(FPixels); ++y) std::fill_n(BitmapPixelsRow(FPixels, y), size.Width, 0xFFFFFFFFu);
  if (FCanvas) FCanvas->SetPicture(&FPixels);
  if (FOnNewPicture) FOnNewPicture(size);
}

TCanvas* TPixelPicture::Canvas(TSize size, double ratio) {
  if (!FCanvas) {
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
  TPixelOffscreenPicture(int32_t width, int32_t height, double ratio) : FCanvas(&FPixels) {
    FPixels = NewBitmapPixels(width, height);
    for (int32_t y = 0; y < BitmapPixelsHeight(FPixels); ++y) std::fill_n(BitmapPixelsRow(FPixels, y), width, 0xFFFFFFFFu);
    FCanvas.SetPicture(&FPixels);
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
