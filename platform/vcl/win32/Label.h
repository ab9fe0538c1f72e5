// A text label: its caption in its own face and colour, sized to the caption; a hint shown as its
// tooltip; click, mouse-enter and mouse-leave events; the pointing hand over it. Its colour may
// be a system colour, resolved whenever it is painted, so it follows the desktop's scheme.
#pragma once

#include "Colors.h"
#include "Controls.h"
#include "Forms.h"

#include <windows.h>

#include <string>

class TLabel : public TGraphicControl {
public:
  explicit TLabel(TCustomForm* parent);
  ~TLabel() override;

  void SetCaption(const std::string& caption);
  const std::string& Caption() const { return FCaption; }
  void SetLabelFont(const TFontFace& font);
  TColor FontColor() const { return FFontColor; }
  void SetFontColor(TColor color);

  TNotifyEvent OnClick;
  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;

  void Paint(HDC dc) override;
  void MouseDown(TMouseButton button, int32_t x, int32_t y, bool doubleClick) override;
  void MouseUp(TMouseButton button, int32_t x, int32_t y) override;
  void MouseEnter() override;
  void MouseLeave() override;
  bool HandCursor() const override { return true; }

private:
  void AutoSize();

  std::string FCaption;
  HFONT FFont = nullptr;
  TColor FFontColor = clWindowText;
  bool FPressed = false;
};
