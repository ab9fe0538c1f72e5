// The text label on the Windows API: a control without a window of its own, which the form
// paints; its face is drawn without antialiasing, so the text keeps its one exact colour. The face
// is made at the window's DPI, and the label's logical size covers the caption measured in it;
// without a face of its own the label takes the window's.
#include "Label.h"

#include "FormWindow.h"

#include <optional>

class TLabel::TImpl : public TFormControl::TImpl {
public:
  TImpl(TLabel* label, TCustomForm* parent) : TFormControl::TImpl(parent), FLabel(label) {}
  ~TImpl() override;

  void SetFont(const TFontFace& font);
  // The label is as large as its caption in its face.
  void AutoSize();

  void FacesChanged() override;
  void Paint(HDC dc) override;
  void MouseEnter() override;
  void MouseLeave() override;
  bool HandCursor() const override { return true; }

protected:
  void Click() override;

private:
  // The label's face at the window's DPI; the window's face, or the system's, without one.
  void MakeFont();
  HFONT Face() const { return FFont != nullptr ? FFont : FormFont(); }

  TLabel* FLabel;
  std::optional<TFontFace> FFace;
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
  FFace = font;
  MakeFont();
  AutoSize();
}

// A face the system cannot make leaves the one before.
void TLabel::TImpl::MakeFont() {
  if (!FFace) return;
  const HFONT made = NewFontForDpi(*FFace, Dpi());
  if (made == nullptr) return;
  if (FFont != nullptr) DeleteObject(FFont);
  FFont = made;
}

void TLabel::TImpl::FacesChanged() {
  MakeFont();
  AutoSize();
}

void TLabel::TImpl::AutoSize() {
  const std::string& caption = FLabel->Caption();
  const HDC screen = GetDC(nullptr);
  const HFONT face = Face();
  const HGDIOBJ old = face != nullptr ? SelectObject(screen, face) : nullptr;
  SIZE size{0, 0};
  GetTextExtentPoint32A(screen, caption.c_str(), static_cast<int>(caption.size()), &size);
  TEXTMETRICA metrics{};
  GetTextMetricsA(screen, &metrics);
  if (old != nullptr) SelectObject(screen, old);
  ReleaseDC(nullptr, screen);
  SetBounds(Left(), Top(), ToLogicalSizeCovering(size.cx, Dpi()), ToLogicalSizeCovering(metrics.tmHeight, Dpi()));
  Invalidate();
}

void TLabel::TImpl::Paint(HDC dc) {
  const std::string& caption = FLabel->Caption();
  const HFONT face = Face();
  const HGDIOBJ old = face != nullptr ? SelectObject(dc, face) : nullptr;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, static_cast<COLORREF>(ColorToRGB(FLabel->FontColor())));
  const TRect place = DeviceBounds();
  TextOutA(dc, place.Left, place.Top, caption.c_str(), static_cast<int>(caption.size()));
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
