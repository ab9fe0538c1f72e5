// A text label: its caption in its own face and colour, sized to the caption; a hint shown as its
// tooltip; click, mouse-enter and mouse-leave events; the pointing hand over it, as over a link.
// Its colour may be a system colour, resolved whenever it is painted, so it follows the desktop's
// scheme. The text is the backend's (TLabelBackend); the control is the same on every platform.
#pragma once

#include "Canvas.h"
#include "Colors.h"
#include "Controls.h"
#include "Forms.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class TLabel : public TFormControl {
public:
  explicit TLabel(TCustomForm* parent);
  ~TLabel() override;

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

private:
  // The label is as large as its caption in its face.
  void AutoSize();
  void Click() override;
  void Entered() override;
  void Exited() override;
  void ScaleChanged() override { AutoSize(); }

  std::unique_ptr<TLabelBackend> FText;
  std::string FCaption;
  std::string FHint;
  std::optional<TFontFace> FFace;
  TColor FFontColor = clWindowText;
};
