// The drawing surface over Qt: a child widget of the form; the picture is a 32-bit QImage that
// the canvas draws on, copied (without its transparent colour) to the screen when painted.
#include "Widgets.h"

#include "Application.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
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

TImage::TImpl& Widget(const TImage* image) { return *static_cast<TImage::TImpl*>(image->Impl()); }

}  // namespace

// ---- the widget ----

void TImage::TImpl::NewPicture(int w, int h) {
  if (FCanvas) FCanvas->Flush();
  FPicture = QImage(std::max(w, 0), std::max(h, 0), QImage::Format_RGB32);
  FPicture.fill(Qt::white);
  PictureChanged();
}

void TImage::TImpl::PictureChanged() {
  FShownStale = true;
  update();
}

// The window's resize reaches the filter before the window's own handler.
bool TImage::TImpl::eventFilter(QObject* watched, QEvent* event) {
  if (FAlign == alClient && watched == parentWidget() && event->type() == QEvent::Resize)
    setGeometry(parentWidget()->rect());
  return false;
}

void TImage::TImpl::UpdateMask() {
  if (FPassThrough.isEmpty()) clearMask();
  else setMask(QRegion(rect()).subtracted(FPassThrough));
}

void TImage::TImpl::resizeEvent(QResizeEvent*) { UpdateMask(); }

void TImage::TImpl::paintEvent(QPaintEvent*) {
  if (FShownStale) {
    FShownStale = false;
    if (FCanvas) FCanvas->Flush();
    if (FPicture.isNull() || FPicture.width() == 0 || FPicture.height() == 0) {
      FShown = QImage();
    } else {
      // The picture's transparent colour is that of its bottom-left pixel.
      const QRgb key = FPicture.pixel(0, FPicture.height() - 1);
      FShown = FPicture.convertToFormat(QImage::Format_ARGB32);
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

void TImage::TImpl::ButtonDown(QMouseEvent* event) {
  if (!FImage->OnMouseDown) return;
  const QPoint p = event->position().toPoint();
  const std::optional<TMouseButton> button = ButtonOf(event->button());
  if (button) Guarded([&] { FImage->OnMouseDown(FImage, *button, p.x(), p.y()); });
}

void TImage::TImpl::Click() {
  if (FImage->OnClick) Guarded([this] { FImage->OnClick(FImage); });
}

// ---- the control ----

TImage::TImage(TCustomForm* parent) : TFormControl(parent, std::make_unique<TImpl>(this, parent)) {}

TCanvas* TImage::Canvas() {
  TImpl& w = Widget(this);
  if (!w.FCanvas) {
    w.NewPicture(w.width(), w.height());
    w.FCanvas = std::make_unique<TQImageCanvas>(&w.FPicture);
    w.FCanvas->OnChange = [&w] { w.PictureChanged(); };
  }
  return w.FCanvas.get();
}

// The handed-out bitmap shares the picture's pixels until the canvas draws again.
const TBitmap& TImage::Picture() {
  TImpl& w = Widget(this);
  if (w.FCanvas) w.FCanvas->Flush();
  w.FHandedOut.Assign(w.FPicture);
  return w.FHandedOut;
}

void TImage::FitPicture() {
  TImpl& w = Widget(this);
  if (w.FCanvas && (w.FPicture.width() != w.width() || w.FPicture.height() != w.height()))
    w.NewPicture(w.width(), w.height());
}

int32_t TImage::ClientWidth() const { return Width(); }
int32_t TImage::ClientHeight() const { return Height(); }

void TImage::SetAlign(TAlign align) {
  TImpl& w = Widget(this);
  QWidget* form = w.parentWidget();
  if (align == w.FAlign || form == nullptr) return;
  w.FAlign = align;
  if (align == alClient) {
    form->installEventFilter(&w);
    w.setGeometry(form->rect());
  } else {
    form->removeEventFilter(&w);
  }
}

void TImage::SetPassThrough(const std::vector<TRect>& areas) {
  TImpl& w = Widget(this);
  w.FPassThrough = QRegion();
  for (const TRect& r : areas) w.FPassThrough += QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
  w.UpdateMask();
}
