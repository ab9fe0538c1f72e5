// A text label: its caption in its own face and colour, sized to the caption; a hint shown as its
// tooltip; click, mouse-enter and mouse-leave events; the pointing hand over it, as over a link.
// Its colour may be a system colour, resolved whenever it is painted, so it follows the desktop's
// scheme. Declared once; each backend's Label.cpp (qt/, win32/) draws it.
#pragma once

#include "Canvas.h"
#include "Colors.h"
#include "Controls.h"
#include "Forms.h"

#include <cstdint>
#include <string>

class TLabel : public TFormControl {
public:
  explicit TLabel(TCustomForm* parent);

  void SetCaption(const std::string& caption);
  const std::string& Caption() const { return FCaption; }
  void SetLabelFont(const TFontFace& font);
  TColor FontColor() const { return FFontColor; }
  void SetFontColor(TColor color);
  void SetHint(const std::string& hint);
  const std::string& Hint() const { return FHint; }

  TNotifyEvent OnClick;
  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;

  class TImpl;

private:
  std::string FCaption;
  std::string FHint;
  TColor FFontColor = clWindowText;
};
