#include "QImageCanvas.h"

#include "LineWalk.h"
#include "QtColors.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Lines with both ends this close to the image are walked pixel by pixel; farther ones are left
// to Qt's clipping.
constexpr int32_t kDirectLineReach = 1 << 15;
// Distinct label cells kept; a frame uses at most eight.
constexpr size_t kMaxCells = 512;

// Solid, black, `width` pixels wide; its end point is left to the next line, as lines join there.
QPen LinePen(int32_t width) { return QPen(Qt::black, width > 1 ? width : 0, Qt::SolidLine, Qt::FlatCap); }

}  // namespace

QFont TQImageCanvas::DefaultFont(qreal ratio) {
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(std::max(1, qRound(11 * ratio)));
  font.setStyleStrategy(QFont::NoAntialias);
  return font;
}

size_t TQImageCanvas::TCellKeyHash::operator()(const TCellLook& k) const {
  size_t h = std::hash<std::string_view>()(k.Text);
  h = h * 31 + static_cast<uint32_t>(k.Font);
  return h * 31 + static_cast<uint32_t>(k.Brush);
}

TQImageCanvas::TQImageCanvas(QImage* image) : FImage(image), FQFont(DefaultFont()), FMetrics(FQFont) {}

TQImageCanvas::~TQImageCanvas() { Flush(); }

void TQImageCanvas::Flush() { FPainter.reset(); }

void TQImageCanvas::SetPixelRatio(qreal ratio) {
  if (!(ratio > 0) || ratio == FRatio) return;
  Flush();
  FRatio = ratio;
  FLineWidth = std::max(1, qRound(ratio));
  FQFont = DefaultFont(ratio);
  FMetrics = QFontMetrics(FQFont);
  FCells.clear();
}

void TQImageCanvas::SetImage(QImage* image) {
  Flush();
  FImage = image;
  Forget();
}

QRect TQImageCanvas::TakeChanged() {
  const QRect changed = FChanged;
  FChanged = QRect();
  return changed;
}

void TQImageCanvas::Forget() {
  FFilledWith.reset();
  FDrawnSince = QRect();
  FDrawnPixels.clear();
  FDrawnAreas.clear();
}

// What was drawn is remembered for an image of one size: one that changed size behind the
// canvas's back, or too much drawing to remember, and the next clear fills the whole image.
void TQImageCanvas::Track() {
  if (FImage->size() != FTrackedSize || FDrawnPixels.size() > kMaxRemembered) {
    Forget();
    FTrackedSize = FImage->size();
  }
}

void TQImageCanvas::Changed(int64_t left, int64_t top, int64_t right, int64_t bottom) {
  const auto clamp = [](int64_t v, int limit) { return static_cast<int>(std::clamp<int64_t>(v, 0, limit)); };
  const int l = clamp(left, FImage->width()), t = clamp(top, FImage->height());
  const QRect area(l, t, clamp(right, FImage->width()) - l, clamp(bottom, FImage->height()) - t);
  if (area.isEmpty()) return;
  Track();
  FDrawnAreas.push_back(area);
  FDrawnSince |= area;
  FChanged |= area;
  if (OnChange) OnChange();
}

bool TQImageCanvas::Direct() const {
  if (!FImage || FImage->isNull()) return false;
  const QImage::Format f = FImage->format();
  return f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 || f == QImage::Format_ARGB32_Premultiplied;
}

QPainter* TQImageCanvas::Painter() {
  if (FPainter) return &*FPainter;
  if (!FImage || FImage->isNull()) return nullptr;
  // What a painter draws is not followed pixel by pixel: the next clear covers the whole image.
  Forget();
  FPainter.emplace(FImage);
  FPainter->setPen(LinePen(FLineWidth));
  return &*FPainter;
}

void TQImageCanvas::MoveTo(int32_t x, int32_t y) {
  FPenX = x;
  FPenY = y;
}

void TQImageCanvas::LineTo(int32_t x, int32_t y) {
  const int32_t x0 = FPenX, y0 = FPenY;
  FPenX = x;
  FPenY = y;
  const auto near = [](int32_t v) { return std::abs(static_cast<int64_t>(v)) < kDirectLineReach; };
  if (Direct() && near(x0) && near(y0) && near(x) && near(y)) {
    Flush();
    // A wider line puts a square of its width at every step, the step's pixel at its top left.
    const int32_t w = FImage->width(), h = FImage->height();
    const qsizetype stride = FImage->bytesPerLine() / 4;
    QRgb* bits = reinterpret_cast<QRgb*>(FImage->bits());
    const QRgb black = qRgb(0, 0, 0);
    const int32_t side = FLineWidth;
    Track();
    // Every pixel set is remembered, so the next clear puts back only these; until the canvas
    // knows a clear, the next one fills the whole image anyway.
    const bool remember = FFilledWith.has_value();
    bool drawn = false;
    WalkLine(x0, y0, x, y, [&](int64_t px, int64_t py) {
      for (int64_t row = std::max<int64_t>(py, 0); row < std::min<int64_t>(py + side, h); ++row)
        for (int64_t col = std::max<int64_t>(px, 0); col < std::min<int64_t>(px + side, w); ++col) {
          bits[row * stride + col] = black;
          if (remember) FDrawnPixels.push_back(row * stride + col);
          drawn = true;
        }
    });
    if (drawn) {
      const QRect box = QRect(QPoint(std::min(x0, x), std::min(y0, y)), QPoint(std::max(x0, x), std::max(y0, y)))
                            .adjusted(0, 0, side - 1, side - 1)
                            .intersected(FImage->rect());
      FDrawnSince |= box;
      FChanged |= box;
      if (OnChange) OnChange();
    }
  } else if (QPainter* painter = Painter()) {
    painter->drawLine(x0, y0, x, y);
    // The line's box, widened by the pen on every side (a wide pen reaches past the ends).
    const int64_t pen = FLineWidth;
    Changed(std::min<int64_t>(x0, x) - pen, std::min<int64_t>(y0, y) - pen, std::max<int64_t>(x0, x) + pen + 1,
            std::max<int64_t>(y0, y) + pen + 1);
  }
}

const QImage& TQImageCanvas::Cell(std::string_view text) {
  const TCellLook key{text, ColorToRGB(Font.Color), Brush.Style == bsSolid ? ColorToRGB(Brush.Color) : -1};
  if (const auto found = FCells.find(key); found != FCells.end()) return found->second;

  if (FCells.size() >= kMaxCells) FCells.clear();
  QString str;
  for (const char c : text) str += QChar(static_cast<unsigned char>(c));
  QImage cell(std::max(1, FMetrics.horizontalAdvance(str)), FMetrics.height(), QImage::Format_ARGB32);
  cell.fill(key.Brush >= 0 ? ToQRgb(key.Brush) : qRgba(0, 0, 0, 0));
  {
    QPainter painter(&cell);
    painter.setFont(FQFont);
    painter.setPen(QColor(ToQRgb(key.Font)));
    painter.drawText(0, FMetrics.ascent(), str);
  }
  return FCells.emplace(TCellKey{std::string(text), key.Font, key.Brush}, std::move(cell)).first->second;
}

// Copies the cell's opaque pixels to (x, y), clipped to the image.
void TQImageCanvas::Blit(const QImage& cell, int32_t x, int32_t y) {
  const int64_t left = std::max<int64_t>(x, 0), top = std::max<int64_t>(y, 0);
  const int64_t right = std::min<int64_t>(int64_t{x} + cell.width(), FImage->width());
  const int64_t bottom = std::min<int64_t>(int64_t{y} + cell.height(), FImage->height());
  const qsizetype stride = FImage->bytesPerLine() / 4;
  QRgb* bits = reinterpret_cast<QRgb*>(FImage->bits());
  for (int64_t row = top; row < bottom; ++row) {
    const QRgb* from = reinterpret_cast<const QRgb*>(cell.constScanLine(static_cast<int>(row - y)));
    QRgb* to = bits + row * stride;
    for (int64_t col = left; col < right; ++col) {
      const QRgb p = from[col - x];
      if (qAlpha(p) != 0) to[col] = p | 0xFF000000u;
    }
  }
}

void TQImageCanvas::TextOut(int32_t x, int32_t y, std::string_view text) {
  if (text.empty() || !FImage || FImage->isNull()) return;
  const QImage& cell = Cell(text);
  if (Direct()) {
    Flush();
    Blit(cell, x, y);
  } else if (QPainter* painter = Painter()) {
    painter->drawImage(x, y, cell);
  }
  Changed(x, y, int64_t{x} + cell.width(), int64_t{y} + cell.height());
}

void TQImageCanvas::FillRect(const TRect& rect) {
  if (!FImage || FImage->isNull()) return;
  const int32_t left = std::max(rect.Left, 0), top = std::max(rect.Top, 0);
  const int32_t right = std::min(rect.Right, FImage->width()), bottom = std::min(rect.Bottom, FImage->height());
  if (left >= right || top >= bottom) return;
  const QRgb colour = ToQRgb(Brush.Color);
  const QRect area(left, top, right - left, bottom - top);
  const bool whole = area == FImage->rect();
  if (Direct()) {
    Flush();
    Track();
    QRgb* bits = reinterpret_cast<QRgb*>(FImage->bits());
    const qsizetype stride = FImage->bytesPerLine() / 4;
    const auto fill = [&](const QRect& r) {
      // One row by hand, the others copied from it: the copy runs at memory speed.
      QRgb* first = bits + r.top() * stride + r.left();
      std::fill_n(first, r.width(), colour);
      for (int32_t row = r.top() + 1; row <= r.bottom(); ++row)
        std::memcpy(bits + row * stride + r.left(), first, sizeof(QRgb) * static_cast<size_t>(r.width()));
    };
    if (whole) {
      // The whole picture in the colour it was last filled with: only what was drawn since differs.
      const bool same = FFilledWith == colour;
      const QRect changed = same ? FDrawnSince : area;
      if (same) {
        for (const qsizetype at : FDrawnPixels) bits[at] = colour;
        for (const QRect& r : FDrawnAreas) fill(r);
      } else {
        fill(area);
      }
      Forget();
      FFilledWith = colour;
      FChanged |= changed;
      if (!changed.isEmpty() && OnChange) OnChange();
      return;
    }
    fill(area);
  } else if (QPainter* painter = Painter()) {
    painter->fillRect(area, QColor(colour));
  }
  Changed(left, top, right, bottom);
}
