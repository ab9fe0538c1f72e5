#include "Image.h"

#include <algorithm>
#include <new>

TImage::TImage(TCustomForm* parent) : TGraphicControl(parent) {}

TImage::~TImage() {
  FCanvas.reset();
  if (FDC != nullptr) {
    if (FPictureSelected) SelectObject(FDC, FFirstBitmap);
    DeleteDC(FDC);
  }
  if (FPicture != nullptr) DeleteObject(FPicture);
}

TGdiCanvas* TImage::Canvas() {
  if (!FCanvas) {
    FDC = CreateCompatibleDC(nullptr);
    NewPicture(Width(), Height());
    FCanvas = std::make_unique<TGdiCanvas>(FDC);
    FCanvas->OnDrawing = [this] { SelectPicture(); };
    FCanvas->OnChange = [this] { PictureChanged(); };
  }
  return FCanvas.get();
}

HBITMAP TImage::Picture() {
  GdiFlush();
  if (FPictureSelected) {
    SelectObject(FDC, FFirstBitmap);
    FPictureSelected = false;
  }
  return FPicture;
}

void TImage::SelectPicture() {
  if (FPictureSelected || FPicture == nullptr) return;
  SelectObject(FDC, FPicture);
  FPictureSelected = true;
}

// A new white picture, which replaces the old one in the canvas's context.
void TImage::NewPicture(int32_t width, int32_t height) {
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
  PictureChanged();
}

void TImage::FitPicture() {
  if (FCanvas && (FPictureWidth != Width() || FPictureHeight != Height())) NewPicture(Width(), Height());
}

// Many drawing calls make one repaint.
void TImage::PictureChanged() {
  if (FShownStale) return;
  FShownStale = true;
  Invalidate();
}

void TImage::Paint(HDC dc) {
  FShownStale = false;
  const int32_t width = std::min(FPictureWidth, Width());
  const int32_t height = std::min(FPictureHeight, Height());
  if (FPicture == nullptr || width <= 0 || height <= 0) return;
  SelectPicture();
  GdiFlush();
  // The transparent colour is that of the picture's bottom-left pixel (0x00RRGGBB in the DIB).
  const uint32_t key = FBits[static_cast<size_t>(FPictureHeight - 1) * FPictureWidth] & 0x00FFFFFFu;
  TransparentBlt(dc, Left(), Top(), width, height, FDC, 0, 0, width, height, RGB(key >> 16, (key >> 8) & 0xFF, key & 0xFF));
}

bool TImage::Contains(int32_t x, int32_t y) const {
  if (!TGraphicControl::Contains(x, y)) return false;
  return std::none_of(FPassThrough.begin(), FPassThrough.end(), [&](const TRect& r) {
    return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
  });
}

// The second press of a double click is a button press too, but it makes no second click.
void TImage::MouseDown(TMouseButton button, int32_t x, int32_t y, bool doubleClick) {
  if (button == mbLeft) FLeftPressed = !doubleClick;
  if (OnMouseDown) OnMouseDown(this, button, x, y);
}

// A click is a left press and release over the control.
void TImage::MouseUp(TMouseButton button, int32_t x, int32_t y) {
  if (button != mbLeft) return;
  const bool click = FLeftPressed && x >= 0 && x < Width() && y >= 0 && y < Height();
  FLeftPressed = false;
  if (click && OnClick) OnClick(this);
}
