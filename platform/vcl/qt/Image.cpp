#include "Image.h"

#include "Application.h"

#include <QMouseEvent>
#include <QPainter>

#include <optional>

namespace {

// The class library knows three buttons; the mouse's extra ones press nothing.
std::optional<TMouseButton> ButtonOf(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton: return mbLeft;
    case Qt::RightButton: return mbRight;
    case Qt::MiddleButton: return mbMiddle;
    default: return std::nullopt;
  }
}

}  // namespace

TImage::TImage(QWidget* parent) : QWidget(parent) {}

TQImageCanvas* TImage::Canvas() {
  if (!FCanvas) {
    NewPicture(width(), height());
    FCanvas = std::make_unique<TQImageCanvas>(&FPicture);
    FCanvas->OnChange = [this] { PictureChanged(); };
  }
  return FCanvas.get();
}

const QImage& TImage::Picture() {
  if (FCanvas) FCanvas->Flush();
  return FPicture;
}

void TImage::NewPicture(int w, int h) {
  if (FCanvas) FCanvas->Flush();
  FPicture = QImage(std::max(w, 0), std::max(h, 0), QImage::Format_RGB32);
  FPicture.fill(Qt::white);
  PictureChanged();
}

void TImage::PictureChanged() {
  FShownStale = true;
  update();
}

void TImage::FitPicture() {
  if (FCanvas && (FPicture.width() != width() || FPicture.height() != height())) NewPicture(width(), height());
}

void TImage::SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) {
  setGeometry(left, top, width, height);
}

void TImage::SetAlign(TAlign align) {
  if (align == FAlign || parentWidget() == nullptr) return;
  FAlign = align;
  if (align == alClient) {
    parentWidget()->installEventFilter(this);
    setGeometry(parentWidget()->rect());
  } else {
    parentWidget()->removeEventFilter(this);
  }
}

// The window's resize reaches the filter before the window's own handler.
bool TImage::eventFilter(QObject* watched, QEvent* event) {
  if (FAlign == alClient && watched == parentWidget() && event->type() == QEvent::Resize)
    setGeometry(parentWidget()->rect());
  return false;
}

void TImage::SetPassThrough(const std::vector<TRect>& areas) {
  FPassThrough = QRegion();
  for (const TRect& r : areas) FPassThrough += QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
  UpdateMask();
}

void TImage::UpdateMask() {
  if (FPassThrough.isEmpty()) clearMask();
  else setMask(QRegion(rect()).subtracted(FPassThrough));
}

void TImage::resizeEvent(QResizeEvent*) { UpdateMask(); }

void TImage::paintEvent(QPaintEvent*) {
  if (FShownStale) {
    FShownStale = false;
    const QImage& picture = Picture();
    if (picture.isNull() || picture.width() == 0 || picture.height() == 0) {
      FShown = QImage();
    } else {
      // The picture's transparent colour is that of its bottom-left pixel.
      const QRgb key = picture.pixel(0, picture.height() - 1);
      FShown = picture.convertToFormat(QImage::Format_ARGB32);
      for (int y = 0; y < FShown.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(FShown.scanLine(y));
        for (int x = 0; x < FShown.width(); ++x)
          if (line[x] == key) line[x] = 0;
      }
    }
  }
  if (FShown.isNull()) return;
  QPainter painter(this);
  painter.drawImage(0, 0, FShown);
}

void TImage::ButtonDown(QMouseEvent* event) {
  if (!OnMouseDown) return;
  const QPoint p = event->position().toPoint();
  const std::optional<TMouseButton> button = ButtonOf(event->button());
  if (button) Guarded([&] { OnMouseDown(this, *button, p.x(), p.y()); });
}

void TImage::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) FLeftPressed = true;
  ButtonDown(event);
}

// The second press of a double click is a button press too, but it makes no second click.
void TImage::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) FLeftPressed = false;
  ButtonDown(event);
}

// A click is a left press and release over the control.
void TImage::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const bool click = FLeftPressed && rect().contains(event->position().toPoint());
  FLeftPressed = false;
  if (click && OnClick) Guarded([this] { OnClick(this); });
}
