#include "Win32OffscreenPicture.h"

#include "GdiCanvas.h"

#include <algorithm>
#include <cmath>
#include <new>

int DpiForRatio(double ratio) {
  const double dpi = std::round(ratio * kLogicalDpi);
  return dpi >= 1.0 && dpi <= 100.0 * kLogicalDpi ? static_cast<int>(dpi) : kLogicalDpi;
}

namespace {

class TWin32OffscreenPicture final : public TOffscreenPicture {
public:
  TWin32OffscreenPicture(int32_t width, int32_t height, double ratio)
      : FWidth(std::max(width, 1)), FHeight(std::max(height, 1)) {
    FPicture = NewTopDownDib(FWidth, FHeight, FBits);
    FDC = FPicture != nullptr ? CreateCompatibleDC(nullptr) : nullptr;
    if (FDC == nullptr) {
      if (FPicture != nullptr) DeleteObject(FPicture);
      throw std::bad_alloc();
    }
    std::fill_n(FBits, static_cast<size_t>(FWidth) * FHeight, 0x00FFFFFFu);
    FFirstBitmap = SelectObject(FDC, FPicture);
    // As the window's element: the canvas at the DPI, filling the section's pixels itself.
    FCanvas = std::make_unique<TGdiCanvas>(FDC, DpiForRatio(ratio));
    FCanvas->SetPixels(FBits, FWidth, FHeight);
    FPixels = NewBitmapPixels(width, height);
  }
  ~TWin32OffscreenPicture() override {
    FCanvas.reset();
    SelectObject(FDC, FFirstBitmap);
    DeleteDC(FDC);
    DeleteObject(FPicture);
  }
  TWin32OffscreenPicture(const TWin32OffscreenPicture&) = delete;
  TWin32OffscreenPicture& operator=(const TWin32OffscreenPicture&) = delete;

  TCanvas& Canvas() override { return *FCanvas; }

  // The section's rows once the drawing queued on them is done.
  const TBitmapPixels& Pixels() override {
    GdiFlush();
    if (!BitmapPixelsNull(FPixels)) std::copy_n(FBits, FPixels.Bits.size(), FPixels.Bits.data());
    return FPixels;
  }

private:
  int32_t FWidth, FHeight;  // the section's: at least one pixel a side
  HBITMAP FPicture = nullptr;
  uint32_t* FBits = nullptr;
  HDC FDC = nullptr;
  HGDIOBJ FFirstBitmap = nullptr;
  std::unique_ptr<TGdiCanvas> FCanvas;
  TBitmapPixels FPixels;  // the picture's size, empty when it has none
};

}  // namespace

std::unique_ptr<TOffscreenPicture> NewWin32OffscreenPicture(int32_t width, int32_t height, double ratio) {
  return std::make_unique<TWin32OffscreenPicture>(width, height, ratio);
}
