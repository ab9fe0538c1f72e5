/*
 * Keeps a picture that drawing code fills through a canvas, and copies it to the widget on paint.
 * A change only marks the shown copy stale and asks for a repaint; the next paint event rebuilds
 * that copy with one colour made transparent. Mouse events become press and click handlers, run
 * through Guarded.
 */
#include "Image.h"

#include "Application.h"

#include <QMouseEvent>
#include <QPainter>

TImage::TImage(QWidget* parent) : QWidget(parent) {}

TQImageCanvas* TImage::Canvas() {
  if (!FCanvas) {
    NewPicture(width(), height());
    // The canvas keeps the address of the member, so NewPicture can later assign another image to
    // it without remaking the canvas.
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
  // Flushed before the image is replaced, so drawing still held back does not land on the new one.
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
  // A changed size starts again from white and loses the drawing; an unchanged size keeps it.
  if (FCanvas && (FPicture.width() != width() || FPicture.height() != height())) NewPicture(width(), height());
}

void TImage::SetPassThrough(const QRegion& region) {
  FPassThrough = region;
  UpdateMask();
}

void TImage::UpdateMask() {
  if (FPassThrough.isEmpty()) clearMask();
  else setMask(QRegion(rect()).subtracted(FPassThrough));
}

// The mask is cut from the current rectangle, so a new size needs a new mask.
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
      // The RGB32 picture converts with alpha 0xFF, as in the key, so whole pixels can be
      // compared; 0 is fully transparent. A fresh, all-white picture therefore shows nothing.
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
  Guarded([&] { OnMouseDown(this, event->button(), p.x(), p.y()); });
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
