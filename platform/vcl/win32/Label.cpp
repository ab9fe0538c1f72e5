#include "Label.h"

TLabel::TLabel(TCustomForm* parent) : TGraphicControl(parent) {}

TLabel::~TLabel() {
  if (FFont != nullptr) DeleteObject(FFont);
}

void TLabel::SetCaption(const std::string& caption) {
  FCaption = caption;
  AutoSize();
}

// Without antialiasing, so the text keeps its one exact colour.
void TLabel::SetLabelFont(const TFontFace& font) {
  const HFONT made = CreateFontA(font.Height, 0, 0, 0, FW_NORMAL, FALSE, font.Underline ? TRUE : FALSE, FALSE,
                                 DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY,
                                 DEFAULT_PITCH | FF_DONTCARE, font.Name.c_str());
  if (made == nullptr) return;  // the system's face stays
  if (FFont != nullptr) DeleteObject(FFont);
  FFont = made;
  AutoSize();
}

void TLabel::SetFontColor(TColor color) {
  FFontColor = color;
  Invalidate();
}

// The label is as large as its caption in its face.
void TLabel::AutoSize() {
  const HDC screen = GetDC(nullptr);
  const HGDIOBJ old = FFont != nullptr ? SelectObject(screen, FFont) : nullptr;
  SIZE size{0, 0};
  GetTextExtentPoint32A(screen, FCaption.c_str(), static_cast<int>(FCaption.size()), &size);
  TEXTMETRICA metrics{};
  GetTextMetricsA(screen, &metrics);
  if (old != nullptr) SelectObject(screen, old);
  ReleaseDC(nullptr, screen);
  SetBounds(Left(), Top(), size.cx, metrics.tmHeight);
  Invalidate();
}

void TLabel::Paint(HDC dc) {
  const HGDIOBJ old = FFont != nullptr ? SelectObject(dc, FFont) : nullptr;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, static_cast<COLORREF>(ColorToRGB(FFontColor)));
  TextOutA(dc, Left(), Top(), FCaption.c_str(), static_cast<int>(FCaption.size()));
  if (old != nullptr) SelectObject(dc, old);
}

void TLabel::MouseDown(TMouseButton button, int32_t, int32_t, bool) {
  if (button == mbLeft) FPressed = true;
}

// A click is a left press and release over the label.
void TLabel::MouseUp(TMouseButton button, int32_t x, int32_t y) {
  if (button != mbLeft) return;
  const bool click = FPressed && x >= 0 && x < Width() && y >= 0 && y < Height();
  FPressed = false;
  if (click && OnClick) OnClick(this);
}

void TLabel::MouseEnter() {
  if (OnMouseEnter) OnMouseEnter(this);
}

void TLabel::MouseLeave() {
  if (OnMouseLeave) OnMouseLeave(this);
}
