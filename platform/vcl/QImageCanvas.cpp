/*
 * Draws straight into a borrowed image, opening a painter only for the length of one call. Without
 * an image nothing is drawn, though LineTo still moves the pen. Fill and text colours go through
 * ColorToRGB, so system colours are resolved at the moment of drawing.
 */
#include "QImageCanvas.h"

#include <QImage>
#include <QPainter>

namespace {

QColor ToQColor(TColor color) {
  const TColor rgb = ColorToRGB(color);
  return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

}  // namespace

QFont TQImageCanvas::DefaultFont() {
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(11);
  font.setStyleStrategy(QFont::NoAntialias);
  return font;
}

TQImageCanvas::TQImageCanvas(QImage* image) : FImage(image), FQFont(DefaultFont()), FMetrics(FQFont) {}

void TQImageCanvas::MoveTo(int32_t x, int32_t y) {
  FPenX = x;
  FPenY = y;
}

void TQImageCanvas::LineTo(int32_t x, int32_t y) {
  if (FImage && !FImage->isNull()) {
    QPainter painter(FImage);
    // A one-pixel black line; the end point itself is left to the next line, as lines join there.
    QPen pen(Qt::black, 1, Qt::SolidLine, Qt::FlatCap);
    painter.setPen(pen);
    painter.drawLine(FPenX, FPenY, x, y);
  }
  FPenX = x;
  FPenY = y;
}

void TQImageCanvas::TextOut(int32_t x, int32_t y, std::string_view text) {
  if (!FImage || FImage->isNull() || text.empty()) return;
  // Labels are a few Latin-1 characters: build the string on the stack, no allocation.
  QChar chars[16];
  // Longer text is cut: of 20 characters the first 16 are drawn, and the cell is measured from
  // those.
  const qsizetype n = std::min<qsizetype>(static_cast<qsizetype>(text.size()), 16);
  for (qsizetype i = 0; i < n; ++i) chars[i] = QChar(static_cast<unsigned char>(text[i]));
  // The string borrows the array without copying, so it must not outlive it.
  const QString str = QString::fromRawData(chars, n);

  QPainter painter(FImage);
  painter.setFont(FQFont);
  const QRect cell(x, y, FMetrics.horizontalAdvance(str), FMetrics.height());
  if (Brush.Style == bsSolid) painter.fillRect(cell, ToQColor(Brush.Color));
  painter.setPen(ToQColor(Font.Color));
  // y is the top of the cell, but drawText takes the baseline, hence the ascent.
  painter.drawText(x, y + FMetrics.ascent(), str);
}

void TQImageCanvas::FillRect(const TRect& rect) {
  if (!FImage || FImage->isNull()) return;
  // QRect's corners are inclusive: Left 2 and Right 5 cover columns 2 to 4, and equal edges give
  // an empty rectangle.
  const QRect r(QPoint(rect.Left, rect.Top), QPoint(rect.Right - 1, rect.Bottom - 1));
  if (r.isEmpty()) return;
  QPainter painter(FImage);
  painter.fillRect(r, ToQColor(Brush.Color));
}
