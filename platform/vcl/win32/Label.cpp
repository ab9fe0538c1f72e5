// The text label on the Windows API: a control without a window of its own, which the form
// paints; its face is drawn without antialiasing, so the text keeps its one exact colour.
#include "Label.h"

#include "FormWindow.h"

class TLabel::TImpl : public TFormControl::TImpl {
public:
  TImpl(TLabel* label, TCustomForm* parent) : TFormControl::TImpl(parent), FLabel(label) {}
  ~TImpl() override;

  void SetFont(const TFontFace& font);
  // The label is as large as its caption in its face.
  void AutoSize();

  void Paint(HDC dc) override;
  void MouseEnter() override;
  void MouseLeave() override;
  bool HandCursor() const override { return true; }

protected:
  void Click() override;

private:
  TLabel* FLabel;
  HFONT FFont = nullptr;
};

namespace {

TLabel::TImpl& Text(const TLabel* label) { return *static_cast<TLabel::TImpl*>(label->Impl()); }

}  // namespace

// ---- the control without a window ----

TLabel::TImpl::~TImpl() {
  if (FFont != nullptr) DeleteObject(FFont);
}

void TLabel::TImpl::SetFont(const TFontFace& font) {
  const HFONT made = CreateFontA(font.Height, 0, 0, 0, FW_NORMAL, FALSE, font.Underline ? TRUE : FALSE, FALSE,
                                 DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY,
                                 DEFAULT_PITCH | FF_DONTCARE, font.Name.c_str());
  if (made == nullptr) return;  // the system's face stays
  if (FFont != nullptr) DeleteObject(FFont);
  FFont = made;
  AutoSize();
}

void TLabel::TImpl::AutoSize() {
  const std::string& caption = FLabel->Caption();
  const HDC screen = GetDC(nullptr);
  const HGDIOBJ old = FFont != nullptr ? SelectObject(screen, FFont) : nullptr;
  SIZE size{0, 0};
  GetTextExtentPoint32A(screen, caption.c_str(), static_cast<int>(caption.size()), &size);
  TEXTMETRICA metrics{};
  GetTextMetricsA(screen, &metrics);
  if (old != nullptr) SelectObject(screen, old);
  ReleaseDC(nullptr, screen);
  SetBounds(Left(), Top(), size.cx, metrics.tmHeight);
  Invalidate();
}

void TLabel::TImpl::Paint(HDC dc) {
  const std::string& caption = FLabel->Caption();
  const HGDIOBJ old = FFont != nullptr ? SelectObject(dc, FFont) : nullptr;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, static_cast<COLORREF>(ColorToRGB(FLabel->FontColor())));
  TextOutA(dc, Left(), Top(), caption.c_str(), static_cast<int>(caption.size()));
  if (old != nullptr) SelectObject(dc, old);
}

void TLabel::TImpl::Click() {
  if (FLabel->OnClick) FLabel->OnClick(FLabel);
}

void TLabel::TImpl::MouseEnter() {
  if (FLabel->OnMouseEnter) FLabel->OnMouseEnter(FLabel);
}

void TLabel::TImpl::MouseLeave() {
  if (FLabel->OnMouseLeave) FLabel->OnMouseLeave(FLabel);
}

// ---- the control ----

TLabel::TLabel(TCustomForm* parent) : TFormControl(parent, std::make_unique<TImpl>(this, parent)) {}

void TLabel::SetCaption(const std::string& caption) {
  FCaption = caption;
  Text(this).AutoSize();
}

void TLabel::SetLabelFont(const TFontFace& font) { Text(this).SetFont(font); }

void TLabel::SetFontColor(TColor color) {
  FFontColor = color;
  Text(this).Invalidate();
}

void TLabel::SetHint(const std::string& hint) {
  FHint = hint;
  Text(this).SetHint(hint);
}
