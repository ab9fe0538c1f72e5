// The drawing surface on the Windows API: a control without a window of its own. The picture is
// a 32-bit top-down DIB section in a memory context, where the canvas draws on it; painting only
// copies it to the form, without its transparent colour. The picture is in the window's device
// pixels, the control's logical size scaled to the window's DPI, and the canvas draws at that DPI;
// the engine sees that size (ClientWidth, ClientHeight) and so draws the figure pixel for pixel.
#include "Image.h"

#include "FormWindow.h"
#include "GdiCanvas.h"

#include <algorithm>
#include <new>

class TImage::TImpl : public TFormControl::TImpl {
public:
  TImpl(TImage* image, TCustomForm* parent) : TFormControl::TImpl(parent), FImage(image) {}
  ~TImpl() override;

  // The picture's size in the window's device pixels.
  int32_t DeviceWidth() const { return ToDevicePixels(Width(), Dpi()); }
  int32_t DeviceHeight() const { return ToDevicePixels(Height(), Dpi()); }
  // A new white picture at the device size, and the canvas at the window's DPI.
  void NewPicture();
  void SelectPicture();
  void PictureChanged();

  void Paint(HDC dc) override;
  bool Contains(int32_t x, int32_t y) const override;

  HDC FDC = nullptr;  // holds the picture while the canvas draws on it
  HGDIOBJ FFirstBitmap = nullptr;
  HBITMAP FPicture = nullptr;
  const uint32_t* FBits = nullptr;
  int32_t FPictureWidth = 0;
  int32_t FPictureHeight = 0;
  std::unique_ptr<TGdiCanvas> FCanvas;
  // The picture as handed out by Picture().
  TBitmap FHandedOut;
  std::vector<TRect> FPassThrough;
  bool FPictureSelected = false;
  bool FShownStale = false;

protected:
  void MouseDown(TMouseButton button, int32_t x, int32_t y) override;
  void Click() override;

private:
  TImage* FImage;
};

namespace {

TImage::TImpl& Surface(const TImage* image) { return *static_cast<TImage::TImpl*>(image->Impl()); }

}  // namespace

// ---- the control without a window ----

TImage::TImpl::~TImpl() {
  FCanvas.reset();
  if (FDC != nullptr) {
    if (FPictureSelected) SelectObject(FDC, FFirstBitmap);
    DeleteDC(FDC);
  }
  if (FPicture != nullptr) DeleteObject(FPicture);
}

void TImage::TImpl::SelectPicture() {
  if (FPictureSelected || FPicture == nullptr) return;
  SelectObject(FDC, FPicture);
  FPictureSelected = true;
}

// A new white picture, which replaces the old one in the canvas's context.
void TImage::TImpl::NewPicture() {
  const int32_t width = DeviceWidth();
  const int32_t height = DeviceHeight();
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = std::max(width, 1);
  info.bmiHeader.biHeight = -std::max(height, 1);  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  const HBITMAP made = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (made == nullptr) throw std::bad_alloc();
  std::fill_n(static_cast<uint32_t*>(bits), static_cast<size_t>(std::max(width, 1)) * std::max(height, 1), 0x00FFFFFFu);
  const HGDIOBJ previous = SelectObject(FDC, made);
  if (FPicture == nullptr) FFirstBitmap = previous;
  FPictureSelected = true;
  if (FPicture != nullptr) DeleteObject(FPicture);
  FPicture = made;
  FBits = static_cast<const uint32_t*>(bits);
  FPictureWidth = std::max(width, 0);
  FPictureHeight = std::max(height, 0);
  if (FCanvas) FCanvas->SetDpi(Dpi());
  PictureChanged();
}

// Many drawing calls make one repaint.
void TImage::TImpl::PictureChanged() {
  if (FShownStale) return;
  FShownStale = true;
  Invalidate();
}

void TImage::TImpl::Paint(HDC dc) {
  FShownStale = false;
  const TRect place = DeviceBounds();
  const int32_t width = std::min(FPictureWidth, place.Right - place.Left);
  const int32_t height = std::min(FPictureHeight, place.Bottom - place.Top);
  if (FPicture == nullptr || width <= 0 || height <= 0) return;
  SelectPicture();
  GdiFlush();
  // The transparent colour is that of the picture's bottom-left pixel (0x00RRGGBB in the DIB).
  const uint32_t key = FBits[static_cast<size_t>(FPictureHeight - 1) * FPictureWidth] & 0x00FFFFFFu;
  TransparentBlt(dc, place.Left, place.Top, width, height, FDC, 0, 0, width, height, RGB(key >> 16, (key >> 8) & 0xFF, key & 0xFF));
}

bool TImage::TImpl::Contains(int32_t x, int32_t y) const {
  if (!TFormControl::TImpl::Contains(x, y)) return false;
  return std::none_of(FPassThrough.begin(), FPassThrough.end(), [&](const TRect& area) {
    const TRect r = ToDevicePixels(area, Dpi());
    return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
  });
}

void TImage::TImpl::MouseDown(TMouseButton button, int32_t x, int32_t y) {
  if (FImage->OnMouseDown) FImage->OnMouseDown(FImage, button, x, y);
}

void TImage::TImpl::Click() {
  if (FImage->OnClick) FImage->OnClick(FImage);
}

// ---- the control ----

TImage::TImage(TCustomForm* parent) : TFormControl(parent, std::make_unique<TImpl>(this, parent)) {}

TCanvas* TImage::Canvas() {
  TImpl& s = Surface(this);
  if (!s.FCanvas) {
    s.FDC = CreateCompatibleDC(nullptr);
    s.NewPicture();
    s.FCanvas = std::make_unique<TGdiCanvas>(s.FDC, s.Dpi());
    s.FCanvas->OnDrawing = [&s] { s.SelectPicture(); };
    s.FCanvas->OnChange = [&s] { s.PictureChanged(); };
  }
  return s.FCanvas.get();
}

// The picture is taken out of the canvas's context first, so that the system may read it
// (GetDIBits must not be given a bitmap selected into a context); the next drawing or painting
// puts it back.
const TBitmap& TImage::Picture() {
  TImpl& s = Surface(this);
  GdiFlush();
  if (s.FPictureSelected) {
    SelectObject(s.FDC, s.FFirstBitmap);
    s.FPictureSelected = false;
  }
  s.FHandedOut.Assign(s.FPicture);
  return s.FHandedOut;
}

void TImage::FitPicture() {
  TImpl& s = Surface(this);
  if (s.FCanvas && (s.FPictureWidth != s.DeviceWidth() || s.FPictureHeight != s.DeviceHeight() ||
                    s.FCanvas->Dpi() != s.Dpi()))
    s.NewPicture();
}

int32_t TImage::ClientWidth() const { return Surface(this).DeviceWidth(); }
int32_t TImage::ClientHeight() const { return Surface(this).DeviceHeight(); }

void TImage::SetAlign(TAlign align) { Surface(this).SetAlign(align); }

void TImage::SetPassThrough(const std::vector<TRect>& areas) { Surface(this).FPassThrough = areas; }
