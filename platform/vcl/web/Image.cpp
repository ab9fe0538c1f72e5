// The drawing surface in the page: a canvas element of the form; the picture is our own pixels at
// the screen's pixels that the canvas draws on, put on the element one to one with the browser's
// next frame.
#include "Page.h"

#include "Application.h"

#include <algorithm>
#include <cmath>

namespace {

TImage::TImpl& Element(const TImage* image) { return *static_cast<TImage::TImpl*>(image->Impl()); }

// A picture pixel (0x00RRGGBB) as the canvas element takes it: bytes red, green, blue, alpha.
uint32_t ToElement(uint32_t pixel) {
  return 0xFF000000u | ((pixel & 0xFFu) << 16) | (pixel & 0xFF00u) | ((pixel >> 16) & 0xFFu);
}

// The text of the picture's labels, from the page's fonts.
TTextMask RenderText(std::string_view text, int32_t pixels) {
  const std::string str(text);
  const int32_t size = WebPage_MeasureText(str.c_str(), pixels);
  TTextMask mask{size >> 16, size & 0xFFFF, {}};
  if (mask.Width <= 0 || mask.Height <= 0) return {};
  mask.Ink.resize(static_cast<size_t>(mask.Width) * static_cast<size_t>(mask.Height));
  WebPage_RenderText(str.c_str(), pixels, mask.Width, mask.Height, mask.Ink.data());
  return mask;
}

}  // namespace

// ---- the element ----

double TImage::TImpl::Ratio() const { return WebPage_PixelRatio(); }

int32_t TImage::TImpl::PixelWidth() const {
  return std::max(static_cast<int32_t>(std::lround((FBounds.Right - FBounds.Left) * Ratio())), 0);
}

int32_t TImage::TImpl::PixelHeight() const {
  return std::max(static_cast<int32_t>(std::lround((FBounds.Bottom - FBounds.Top) * Ratio())), 0);
}

// The picture is made at the screen's pixels, and drawn there by a canvas that knows the scale.
void TImage::TImpl::FitPicture() {
  const int32_t width = PixelWidth(), height = PixelHeight();
  if (FCanvas) FCanvas->SetPixelRatio(Ratio());
  if (!BitmapPixelsNull(FPicture) && FPicture.Width == width && FPicture.Height == height) return;
  FPicture = NewBitmapPixels(width, height);
  std::fill(FPicture.Bits.begin(), FPicture.Bits.end(), 0xFFFFFFFFu);
  if (FCanvas) FCanvas->SetPicture(&FPicture);
  WebPage_SizeCanvas(Id(), width, height);
  FWaiting = {0, 0, width, height};
  PictureChanged();
}

void TImage::TImpl::PictureChanged() {
  if (FPaintAsked) return;
  FPaintAsked = true;
  WebPage_AskPaint(Id());
}

// The picture's transparent colour is that of its bottom-left pixel. It is the window's
// background, which lies beneath, wherever the engine clears: those pixels are put as they are.
// Another colour is left transparent, so the window's background shows in its place.
void TImage::TImpl::Paint() {
  FPaintAsked = false;
  if (FCanvas) FWaiting = United(FWaiting, FCanvas->TakeChanged());
  const TRect area{std::max(FWaiting.Left, 0), std::max(FWaiting.Top, 0), std::min(FWaiting.Right, FPicture.Width),
                   std::min(FWaiting.Bottom, FPicture.Height)};
  FWaiting = {};
  if (IsEmpty(area)) return;
  const uint32_t key = BitmapPixelsRow(FPicture, FPicture.Height - 1)[0] & 0xFFFFFFu;
  const bool keyed = key != (PixelOf(FForm->Color()) & 0xFFFFFFu);
  const int32_t width = area.Right - area.Left, height = area.Bottom - area.Top;
  FOutgoing.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  uint32_t* out = FOutgoing.data();
  for (int32_t y = area.Top; y < area.Bottom; ++y) {
    const uint32_t* row = BitmapPixelsRow(FPicture, y) + area.Left;
    for (int32_t x = 0; x < width; ++x) {
      const uint32_t pixel = row[x] & 0xFFFFFFu;
      *out++ = keyed && pixel == key ? 0u : ToElement(pixel);
    }
  }
  WebPage_PutPixels(Id(), FOutgoing.data(), area.Left, area.Top, width, height);
}

void TImage::TImpl::ButtonDown(TMouseButton button, int32_t x, int32_t y) {
  if (FImage->OnMouseDown) FImage->OnMouseDown(FImage, button, x, y);
}

void TImage::TImpl::Click() {
  if (FImage->OnClick) FImage->OnClick(FImage);
}

// ---- the control ----

TImage::TImage(TCustomForm* parent) : TFormControl(parent, std::make_unique<TImpl>(this, parent)) {}

TCanvas* TImage::Canvas() {
  TImpl& e = Element(this);
  if (!e.FCanvas) {
    e.FitPicture();
    e.FCanvas = std::make_unique<TPixelCanvas>(&e.FPicture, RenderText);
    e.FCanvas->SetPixelRatio(e.Ratio());
    e.FCanvas->OnChange = [&e] { e.PictureChanged(); };
  }
  return e.FCanvas.get();
}

const TBitmap& TImage::Picture() {
  TImpl& e = Element(this);
  e.FHandedOut.Assign(e.FPicture);
  return e.FHandedOut;
}

void TImage::FitPicture() {
  TImpl& e = Element(this);
  if (e.FCanvas) e.FitPicture();
}

int32_t TImage::ClientWidth() const { return Element(this).PixelWidth(); }
int32_t TImage::ClientHeight() const { return Element(this).PixelHeight(); }

void TImage::SetAlign(TAlign align) {
  TImpl& e = Element(this);
  e.FAlign = align;
  if (align == alClient) SetBounds(0, 0, Parent()->ClientWidth(), Parent()->ClientHeight());
}

// The labels lie above the drawing in the page, so the mouse over them is theirs already.
void TImage::SetPassThrough(const std::vector<TRect>&) {}
