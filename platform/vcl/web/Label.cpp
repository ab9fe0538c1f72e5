// The text label in the page: a link element of the form. A label whose hint is an address the
// page can open is a real link to it; its click still goes to the label's handler, as on the
// desktop.
#include "Page.h"

#include "Application.h"
#include "PageAddress.h"

namespace {

TLabel::TImpl& Element(const TLabel* label) { return *static_cast<TLabel::TImpl*>(label->Impl()); }

}  // namespace

void TLabel::TImpl::Update() {
  const int32_t pixels = FFont.Height < 0 ? -FFont.Height : FFont.Height;
  const std::string address = PageAddress(FLabel->Hint());
  const int32_t size = WebPage_SetLabel(Id(), FLabel->Caption().c_str(), address.c_str(), FLabel->Hint().c_str(),
                                        ColorToRGB(FLabel->FontColor()), pixels, FFont.Underline ? 1 : 0);
  FBounds.Right = FBounds.Left + (size >> 16);
  FBounds.Bottom = FBounds.Top + (size & 0xFFFF);
}

// The page reports the label's clicks, and the mouse coming and going.
void TLabel::TImpl::Event(TPageEvent event, int32_t, int32_t, int32_t) {
  const TNotifyEvent* handler = event == TPageEvent::Click        ? &FLabel->OnClick
                                : event == TPageEvent::MouseEnter ? &FLabel->OnMouseEnter
                                : event == TPageEvent::MouseLeave ? &FLabel->OnMouseLeave
                                                                  : nullptr;
  if (handler != nullptr && *handler) (*handler)(FLabel);
}

TLabel::TLabel(TCustomForm* parent) : TFormControl(parent, std::make_unique<TImpl>(this, parent)) {}

void TLabel::SetCaption(const std::string& caption) {
  FCaption = caption;
  Element(this).Update();
}

void TLabel::SetLabelFont(const TFontFace& font) {
  Element(this).FFont = font;
  Element(this).Update();
}

void TLabel::SetFontColor(TColor color) {
  FFontColor = color;
  WebPage_SetLabelColor(Element(this).Id(), ColorToRGB(color));
}

void TLabel::SetHint(const std::string& hint) {
  FHint = hint;
  Element(this).Update();
}
