/*
 * Keeps the caption, face and colour and hands them to the backend's text. The size it returns
 * becomes the label's bounds. A new colour or hint skips that step.
 */
#include "Label.h"

TLabel::TLabel(TCustomForm* parent) : TFormControl(parent), FText(parent->Window().NewLabel(*this)) {
  SetElement(FText.get());
}

TLabel::~TLabel() = default;

void TLabel::AutoSize() {
  const TSize size = FText->SetText(FCaption, FFace ? &*FFace : nullptr, FFontColor);
  // Left and top stay, so a longer caption grows to the right.
  SetBounds(Left(), Top(), size.Width, size.Height);
}

void TLabel::SetCaption(const std::string& caption) {
  FCaption = caption;
  AutoSize();
}

void TLabel::SetLabelFont(const TFontFace& font) {
  FFace = font;
  AutoSize();
}

void TLabel::SetFontColor(TColor color) {
  FFontColor = color;
  FText->SetTextColor(color);
}

void TLabel::SetHint(const std::string& hint) {
  FHint = hint;
  FText->SetHint(hint);
}

void TLabel::Click() {
  if (OnClick) OnClick(this);
}

void TLabel::Entered() {
  if (OnMouseEnter) OnMouseEnter(this);
}

void TLabel::Exited() {
  if (OnMouseLeave) OnMouseLeave(this);
}
