// A text label: its caption in its own font and colour, sized to the caption; a hint shown as
// its tooltip; click, mouse-enter and mouse-leave events. Its colour may be a system colour,
// resolved whenever it is painted, so it follows the desktop's scheme.
#pragma once

#include "Canvas.h"
#include "Colors.h"
#include "Controls.h"

#include <QFont>
#include <QWidget>

#include <functional>
#include <string>

class TLabel : public QWidget, public TObject {
public:

  explicit TLabel(QWidget* parent);

  void SetCaption(const std::string& caption);
  const std::string& Caption() const { return FCaption; }
  void SetLabelFont(const TFontFace& font);
  TColor FontColor() const { return FFontColor; }
  void SetFontColor(TColor color);
  void SetHint(const std::string& hint);
  const std::string& Hint() const { return FHint; }

  int32_t Left() const { return x(); }
  int32_t Top() const { return y(); }
  int32_t Width() const { return width(); }
  int32_t Height() const { return height(); }
  void SetLeft(int32_t left) { move(left, y()); }
  void SetTop(int32_t top) { move(x(), top); }
  TRect BoundsRect() const { return {x(), y(), x() + width(), y() + height()}; }

  TNotifyEvent OnClick;
  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

private:
  void AutoSize();

  std::string FCaption;
  std::string FHint;
  TColor FFontColor = clWindowText;
  bool FPressed = false;
};
