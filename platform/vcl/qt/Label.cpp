// The text label over Qt: a child widget of the form.
#include "Widgets.h"

#include "QtColors.h"

#include "Application.h"

#include <QPainter>

namespace {

// The downcast holds because the constructor hands the base a TLabel::TImpl.
TLabel::TImpl& Widget(const TLabel* label) { return *static_cast<TLabel::TImpl*>(label->Impl()); }

}  // namespace

// ---- the widget ----

TLabel::TImpl::TImpl(TLabel* label, TCustomForm* parent) : TFormControl::TImpl(parent), FLabel(label) {
  setAttribute(Qt::WA_Hover);
  setCursor(Qt::PointingHandCursor);  // a link
}

void TLabel::TImpl::AutoSize() {
  const QFontMetrics metrics(font());
  resize(metrics.horizontalAdvance(QString::fromStdString(FLabel->Caption())), metrics.height());
  // A new caption or font that measures the same leaves resize with nothing to do, so the repaint
  // is asked for here.
  update();
}

void TLabel::TImpl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(QColor(ToQRgb(FLabel->FontColor())));
  painter.setFont(font());
  // The y given to drawText is the baseline's, so the ascent puts the top of the text at the
  // widget's top edge.
  painter.drawText(0, QFontMetrics(font()).ascent(), QString::fromStdString(FLabel->Caption()));
}

void TLabel::TImpl::Click() {
  if (FLabel->OnClick) Guarded([this] { FLabel->OnClick(FLabel); });
}

void TLabel::TImpl::enterEvent(QEnterEvent*) {
  if (FLabel->OnMouseEnter) Guarded([this] { FLabel->OnMouseEnter(FLabel); });
}

void TLabel::TImpl::leaveEvent(QEvent*) {
  if (FLabel->OnMouseLeave) Guarded([this] { FLabel->OnMouseLeave(FLabel); });
}

// ---- the control ----

TLabel::TLabel(TCustomForm* parent) : TFormControl(parent, std::make_unique<TImpl>(this, parent)) {}

void TLabel::SetCaption(const std::string& caption) {
  // Stored first, since AutoSize reads the caption back through FLabel.
  FCaption = caption;
  Widget(this).AutoSize();
}

void TLabel::SetLabelFont(const TFontFace& font) {
  // The font is set before AutoSize, which measures with the widget's own font.
  Widget(this).setFont(ToQFont(font));
  Widget(this).AutoSize();
}

void TLabel::SetFontColor(TColor color) {
  FFontColor = color;
  // A colour does not alter the text's measurements, so a repaint is enough.
  Widget(this).update();
}

void TLabel::SetHint(const std::string& hint) {
  FHint = hint;
  Widget(this).setToolTip(QString::fromStdString(hint));
}
