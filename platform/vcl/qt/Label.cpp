#include "Label.h"

#include "Application.h"
#include "Forms.h"

#include <QMouseEvent>
#include <QPainter>

TLabel::TLabel(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_Hover);
  setCursor(Qt::PointingHandCursor);  // a link
}

void TLabel::SetCaption(const std::string& caption) {
  FCaption = caption;
  AutoSize();
}

void TLabel::SetLabelFont(const TFontFace& font) {
  setFont(ToQFont(font));
  AutoSize();
}

void TLabel::SetFontColor(TColor color) {
  FFontColor = color;
  update();
}

void TLabel::SetHint(const std::string& hint) {
  FHint = hint;
  setToolTip(QString::fromStdString(hint));
}

// The label is as large as its caption in its font.
void TLabel::AutoSize() {
  const QFontMetrics metrics(font());
  resize(metrics.horizontalAdvance(QString::fromStdString(FCaption)), metrics.height());
  update();
}

void TLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const TColor rgb = ColorToRGB(FFontColor);
  painter.setPen(QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb)));
  painter.setFont(font());
  painter.drawText(0, QFontMetrics(font()).ascent(), QString::fromStdString(FCaption));
}

void TLabel::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) FPressed = true;
}

// A click is a left press and release over the label.
void TLabel::mouseReleaseEvent(QMouseEvent* event) {
  const bool click = FPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  if (event->button() == Qt::LeftButton) FPressed = false;
  if (click && OnClick) Guarded([this] { OnClick(this); });
}

void TLabel::enterEvent(QEnterEvent*) {
  if (OnMouseEnter) Guarded([this] { OnMouseEnter(this); });
}

void TLabel::leaveEvent(QEvent*) {
  if (OnMouseLeave) Guarded([this] { OnMouseLeave(this); });
}
