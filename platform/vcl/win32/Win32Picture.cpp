// The drawing element on the Windows API (TPictureBackend), and the bitmap handles (Bitmap.h), both
// 32-bit top-down DIB sections. The picture is in the window's device pixels, the element's logical
// size scaled to the window's DPI, and the canvas draws at that DPI; the engine sees that size
// (PixelSize) and so draws the figure pixel for pixel. Painting only copies the picture to the
// window. Leaves out nothing of the interface. Beyond it: FitPicture makes a new white picture also
// when only the window's DPI changed, not its size, as this window always did: a frame never mixes
// two scales.
#include "Win32Window.h"

#include "Bitmap.h"
#include "GdiCanvas.h"

#include <algorithm>
#include <new>
#include <vector>

namespace {

// A 32-bit top-down DIB section at the element's device pixels in a memory context, where the GDI
// canvas draws; painting copies it to the window without the colour of its bottom-left pixel.
class TWin32Picture : public TPictureBackend, public TWin32Element {
public:
  using TWin32Element::TWin32Element;
  ~TWin32Picture() override {
    FCanvas.reset();
    if (FDC != nullptr) {
      SelectObject(FDC, FFirstBitmap);
      DeleteDC(FDC);
    }
    if (FPicture != nullptr) DeleteObject(FPicture);
  }

  void SetBounds(const TRect& bounds) override { Place(bounds); }
  TSize PixelSize() const override {
    return {ToDevicePixels(Bounds().Right - Bounds().Left, Dpi()), ToDevicePixels(Bounds().Bottom - Bounds().Top, Dpi())};
  }

  TCanvas* Canvas() override {
    if (!FCanvas) {
      FDC = CreateCompatibleDC(nullptr);
      NewPicture();
      FCanvas = std::make_unique<TGdiCanvas>(FDC, Dpi());
      FCanvas->OnChange = [this] { PictureChanged(); };
    }
    return FCanvas.get();
  }

  void FitPicture() override {
    if (FCanvas && (!(FSize == PixelSize()) || FCanvas->Dpi() != Dpi())) NewPicture();
  }

  // The section's rows as they are, once the drawing queued on them is done.
  void CopyPicture(TBitmap& bitmap) override {
    GdiFlush();
    const int32_t width = std::max(FSize.Width, 1), height = std::max(FSize.Height, 1);
    bitmap.Assign(TBitmapPixels{width, height, std::vector<uint32_t>(FBits, FBits + static_cast<size_t>(width) * height)});
  }

  void SetPassThrough(const std::vector<TRect>& areas) override { FPassThrough = areas; }

  void Paint(HDC dc) override {
    FShownStale = false;
    const TRect place = DeviceBounds();
    const int32_t width = std::min(FSize.Width, place.Right - place.Left);
    const int32_t height = std::min(FSize.Height, place.Bottom - place.Top);
    if (FPicture == nullptr || width <= 0 || height <= 0) return;
    GdiFlush();
    // The transparent colour is that of the picture's bottom-left pixel (0x00RRGGBB in the section).
    const uint32_t key = FBits[static_cast<size_t>(FSize.Height - 1) * FSize.Width] & 0x00FFFFFFu;
    TransparentBlt(dc, place.Left, place.Top, width, height, FDC, 0, 0, width, height,
                   RGB(key >> 16, (key >> 8) & 0xFF, key & 0xFF));
  }

  bool Contains(int32_t x, int32_t y) const override {
    return Inside(DeviceBounds(), x, y) && std::none_of(FPassThrough.begin(), FPassThrough.end(), [&](const TRect& area) {
             return Inside(ToDevicePixels(area, Dpi()), x, y);
           });
  }

private:
  // A new white picture, which replaces the old one in the canvas's context.
  void NewPicture() {
    const TSize size = PixelSize();
    uint32_t* bits = nullptr;
    const HBITMAP made = NewTopDownDib(size.Width, size.Height, bits);
    if (made == nullptr) throw std::bad_alloc();
    std::fill_n(bits, static_cast<size_t>(std::max(size.Width, 1)) * std::max(size.Height, 1), 0x00FFFFFFu);
    const HGDIOBJ previous = SelectObject(FDC, made);
    if (FPicture == nullptr) FFirstBitmap = previous;
    else DeleteObject(FPicture);
    FPicture = made;
    FBits = bits;
    FSize = size;
    if (FCanvas) FCanvas->SetDpi(Dpi());
    PictureChanged();
  }

  // Many drawing calls make one paint.
  void PictureChanged() {
    if (FShownStale) return;
    FShownStale = true;
    Invalidate();
  }

  HDC FDC = nullptr;  // holds the picture, where the canvas draws
  HGDIOBJ FFirstBitmap = nullptr;
  HBITMAP FPicture = nullptr;
  uint32_t* FBits = nullptr;
  TSize FSize;  // the picture's; the section has at least one pixel a side
  std::unique_ptr<TGdiCanvas> FCanvas;
  std::vector<TRect> FPassThrough;
  bool FShownStale = false;  // a paint is asked for
};

}  // namespace

std::unique_ptr<TPictureBackend> NewWin32Picture(TWin32Window& window, TElementEvents& events) {
  return std::make_unique<TWin32Picture>(window, events);
}

// ---- bitmap handles ----

// A copy of the picture's pixels, which the GIF library reads with GetDIBits.
HBITMAP NewBitmapHandle(const TBitmapPixels& picture) {
  const int32_t width = BitmapPixelsWidth(picture), height = BitmapPixelsHeight(picture);
  if (width < 1 || height < 1 || width > 32767 || height > 32767) return nullptr;
  uint32_t* bits = nullptr;
  const HBITMAP handle = NewTopDownDib(width, height, bits);
  if (handle != nullptr) std::copy_n(picture.Bits.data(), static_cast<size_t>(width) * height, bits);
  return handle;
}

void DeleteBitmapHandle(HBITMAP handle) { DeleteObject(handle); }
