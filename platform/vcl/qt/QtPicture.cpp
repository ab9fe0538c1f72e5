// The drawing element over Qt: a child widget of the window; the picture is a 32-bit QImage at the
// screen's pixels that the pixel canvas draws on, copied one to one to the screen when painted.
// More than the interface asks: on an X display the changed pixels go straight into the window's
// buffer (ShowAtOnce), as a paint of the window for each frame costs several times as much.
// Touches come from touch screens only, a pinch also from a trackpad's gesture.
#include "QtWidgets.h"

#include <QBackingStore>
#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>

namespace {

// Rows of the picture copied to the screen at a time.
constexpr int kBandRows = 48;

// A rectangle of the widget's pixels in the picture's, and back, covering every pixel it touches.
QRect ToPicture(const QRect& r, qreal ratio) {
  return QRectF(r.x() * ratio, r.y() * ratio, r.width() * ratio, r.height() * ratio).toAlignedRect();
}
QRectF ToWidget(const QRect& r, qreal ratio) {
  return QRectF(r.x() / ratio, r.y() / ratio, r.width() / ratio, r.height() / ratio);
}

// Draws the part of the picture under `area` (the widget's pixels) with `painter`, which paints on
// the widget's pixels. In bands: Qt shares a copy of more rows among its worker threads, and for a
// picture this small waking them costs more than the copying.
void DrawPicture(QPainter& painter, const QImage& picture, const QRect& area, qreal ratio) {
  const QRect pixels = ToPicture(area, ratio).intersected(picture.rect());
  for (int top = pixels.top(); top <= pixels.bottom(); top += kBandRows) {
    const QRect band(pixels.left(), top, pixels.width(), std::min(kBandRows, pixels.bottom() + 1 - top));
    painter.drawImage(ToWidget(band, ratio), picture, band);
  }
}

// Whether the memory at `address` is mapped shared, as the window's buffer is when the X server
// reads it from there; a process's own heap is private.
bool SharedWithAnotherProcess(const void* address) {
  std::ifstream maps("/proc/self/maps");
  const auto at = reinterpret_cast<uintptr_t>(address);
  std::string line;
  while (std::getline(maps, line)) {
    uintptr_t from = 0, to = 0;
    char access[5] = {};
    if (std::sscanf(line.c_str(), "%" SCNxPTR "-%" SCNxPTR " %4s", &from, &to, access) == 3 && at >= from && at < to)
      return access[3] == 's';
  }
  return false;
}

}  // namespace

TQtPicture::TQtPicture(TQtWindow* window, TElementEvents& events)
    : TQtElement(window, events), FWindow(window), FPicture([this] { PictureChanged(); }, [this](TSize) {
        FKeyedStale = true;
        update();
      }) {
  setAttribute(Qt::WA_AcceptTouchEvents);
}

bool TQtPicture::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
      if (Touched(static_cast<QTouchEvent*>(event))) return true;
      break;
    case QEvent::NativeGesture: {
      // A trackpad's pinch: the value is how much the fingers' distance grew, less one.
      auto* gesture = static_cast<QNativeGestureEvent*>(event);
      if (gesture->gestureType() == Qt::ZoomNativeGesture) {
        FEvents.Pinch(1 + gesture->value());
        gesture->accept();
        return true;
      }
      break;
    }
    default: break;
  }
  return TQtElement::event(event);
}

// Only a touch screen's fingers are touches here: a touchpad's stay the mouse's and the wheel's,
// as the toolkit makes them. Each finger that pressed, moved or lifted is reported; those that
// stood still are not. Taken, the touch makes no mouse events.
bool TQtPicture::Touched(QTouchEvent* event) {
  const QInputDevice* device = event->device();
  if (device == nullptr || device->type() != QInputDevice::DeviceType::TouchScreen) return false;
  if (event->type() == QEvent::TouchCancel) {
    // The toolkit may name no finger when it takes the touch back: every finger is gone.
    if (event->points().isEmpty()) FEvents.Touch(TTouchPhase::Cancelled, 0, 0, 0);
    for (const QEventPoint& point : event->points()) {
      const QPoint p = point.position().toPoint();
      FEvents.Touch(TTouchPhase::Cancelled, point.id(), p.x(), p.y());
    }
    event->accept();
    return true;
  }
  for (const QEventPoint& point : event->points()) {
    TTouchPhase phase;
    switch (point.state()) {
      case QEventPoint::Pressed: phase = TTouchPhase::Pressed; break;
      case QEventPoint::Updated: phase = TTouchPhase::Moved; break;
      case QEventPoint::Released: phase = TTouchPhase::Released; break;
      default: continue;  // standing still, or unknown
    }
    const QPoint p = point.position().toPoint();
    FEvents.Touch(phase, point.id(), p.x(), p.y());
  }
  event->accept();
  return true;
}

TSize TQtPicture::PixelSize() const {
  const qreal ratio = devicePixelRatioF();
  return {std::max(qRound(width() * ratio), 0), std::max(qRound(height() * ratio), 0)};
}

// The picture is made at the screen's pixels, and drawn there by a canvas that knows the scale.
void TQtPicture::FitPicture() { FPicture.Fit(PixelSize(), devicePixelRatioF()); }

TCanvas* TQtPicture::Canvas() { return FPicture.Canvas(PixelSize(), devicePixelRatioF()); }

// Only the parts of the screen that show changed pixels are shown again, once the drawing calls
// waiting to be handled (a frame's) are done.
void TQtPicture::PictureChanged() {
  FKeyedStale = true;
  if (FPaintAsked) return;
  FPaintAsked = true;
  QMetaObject::invokeMethod(this, [this] { ShowChanges(); }, Qt::QueuedConnection);
}

void TQtPicture::ShowChanges() {
  FPaintAsked = false;
  const TRect r = FPicture.TakeChanged();
  const QRect changed(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
  if (changed.isEmpty() || ShowAtOnce(changed)) return;
  update(ToWidget(changed, devicePixelRatioF()).toAlignedRect());
}

// The changed pixels go straight into the window's buffer and from there to the screen, without a
// paint of the window, which for a frame costs several times as much. This is done on an X display
// while the window is on the screen and the picture lies at whole pixels of its buffer and hides
// all that lies beneath it; otherwise the window paints as usual.
bool TQtPicture::ShowAtOnce(const QRect& changed) {
  QWidget* form = window();
  QWindow* handle = form->windowHandle();
  QBackingStore* store = backingStore();
  static const bool onX = QGuiApplication::platformName() == QLatin1String("xcb");
  if (!onX || !isVisible() || handle == nullptr || !handle->isExposed() || store == nullptr ||
      store->size() != form->size() ||
      testAttribute(Qt::WA_NativeWindow) || FPicture.Pixels().size() != QSize(PixelSize().Width, PixelSize().Height) || SeesThrough())
    return false;
  const qreal ratio = devicePixelRatioF();
  if (!qFuzzyCompare(ratio, handle->devicePixelRatio())) return false;
  const QPoint at = mapTo(form, QPoint(0, 0));
  const QPointF atPixels = QPointF(at) * ratio;
  if (atPixels != QPointF(atPixels.toPoint())) return false;
  // The control's own pixels: not those of the areas the window's controls beneath show through.
  QRegion area = QRegion(ToWidget(changed, ratio).toAlignedRect()) & rect();
  area -= FPassThrough;
  if (area.isEmpty()) return true;
  area.translate(at);

  // Announcing the area to paint makes Qt first wait for the X server to be done with what it was
  // last given, a round trip every frame. Where the server reads the buffer from memory shared
  // with it, it has long taken the last frame's pixels when the next frame is drawn, a timer tick
  // later, so the area is not announced. Where the buffer is the program's own, Qt sends the
  // server the announced area, so it is announced.
  const TBufferKey key{store->size(), ratio};
  if (!(FBufferKey == key)) {
    FBufferKey = key;
    FBufferShared.reset();
  }
  const bool skipWait = FBufferShared.value_or(false);
  store->beginPaint(skipWait ? QRegion() : area);
  QPaintDevice* device = store->paintDevice();
  const void* bits = device->devType() == QInternal::Image ? static_cast<QImage*>(device)->constBits() : nullptr;
  if (!FBufferShared || bits != FBufferBits) {
    FBufferBits = bits;
    FBufferShared = bits != nullptr && SharedWithAnotherProcess(bits);
    if (skipWait && !*FBufferShared) {
      // A new buffer that is not shared: this frame is painted as usual, and the next announced.
      store->endPaint();
      return false;
    }
  }
  {
    QPainter painter(device);
    painter.translate(at);
    for (const QRect& r : area) DrawPicture(painter, FPicture.Pixels(), r.translated(-at), ratio);
  }
  store->endPaint();
  store->flush(area, handle);
  return true;
}

void TQtPicture::UpdateMask() {
  if (FPassThrough.isEmpty()) clearMask();
  else setMask(QRegion(rect()).subtracted(FPassThrough));
  UpdateOpaque();
}

// Told as soon as what lies beneath may show (not first in a paint, which a grab of the window
// would already have begun without the background beneath).
bool TQtPicture::UpdateOpaque() {
  if (FPicture.Pixels().isNull()) return false;
  const bool seesThrough = SeesThrough();
  if (seesThrough == testAttribute(Qt::WA_OpaquePaintEvent)) {
    setAttribute(Qt::WA_OpaquePaintEvent, !seesThrough);
    if (seesThrough) update();
  }
  return seesThrough;
}

void TQtPicture::resizeEvent(QResizeEvent*) { UpdateMask(); }

// The picture's transparent colour is that of its bottom-left pixel. Where only the window's
// background lies beneath and the picture's transparent colour is that background's, the picture
// shows as it is; otherwise the transparent pixels are cleared in a copy.
bool TQtPicture::SeesThrough() const {
  const QImage& picture = FPicture.Pixels();
  if (picture.pixel(0, picture.height() - 1) != ToQRgb(FWindow->Background())) return true;
  // The window's children before this one lie beneath it.
  const QRegion shown = (mask().isEmpty() ? QRegion(rect()) : mask()).translated(pos());
  for (const QObject* child : parentWidget()->children()) {
    if (child == this) break;
    const auto* sibling = qobject_cast<const QWidget*>(child);
    if (sibling != nullptr && sibling->isVisible() && shown.intersects(sibling->geometry())) return true;
  }
  return false;
}

void TQtPicture::paintEvent(QPaintEvent* event) {
  const QImage& picture = FPicture.Pixels();
  if (picture.isNull()) return;
  const QImage* source = &picture;
  // While the picture hides all that lies beneath, the window is spared painting its background
  // under it. When the picture stops hiding it, this paint has nothing painted beneath it, so the
  // whole control is painted again.
  const bool seesThrough = UpdateOpaque();
  if (seesThrough) {
    if (FKeyedStale) {
      FKeyedStale = false;
      const QRgb key = picture.pixel(0, picture.height() - 1);
      FKeyed = picture.convertToFormat(QImage::Format_ARGB32);
      const int w = FKeyed.width(), h = FKeyed.height();
      for (int y = 0; y < h; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(FKeyed.scanLine(y));
        std::replace(line, line + w, key, QRgb{0});
      }
    }
    source = &FKeyed;
  }
  const qreal ratio = devicePixelRatioF();
  QPainter painter(this);
  for (const QRect& area : event->region()) DrawPicture(painter, *source, area, ratio);
}

void TQtPicture::SetCursor(TCursor cursor) {
  switch (cursor) {
    case crDefault: unsetCursor(); break;
    case crOpenHand: setCursor(Qt::OpenHandCursor); break;
    case crClosedHand: setCursor(Qt::ClosedHandCursor); break;
  }
}

void TQtPicture::SetPassThrough(const std::vector<TRect>& areas) {
  FPassThrough = QRegion();
  for (const TRect& r : areas) FPassThrough += QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
  UpdateMask();
}
