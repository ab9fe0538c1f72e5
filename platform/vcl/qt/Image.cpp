// The drawing surface over Qt: a child widget of the form; the picture is a 32-bit QImage at the
// screen's pixels that the canvas draws on, copied one to one to the screen when painted.
#include "Widgets.h"

#include "QtColors.h"

#include "Application.h"

#include <QBackingStore>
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

// The class library knows three buttons; the mouse's extra ones press nothing.
std::optional<TMouseButton> ButtonOf(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton: return mbLeft;
    case Qt::RightButton: return mbRight;
    case Qt::MiddleButton: return mbMiddle;
    default: return std::nullopt;
  }
}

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

TImage::TImpl& Widget(const TImage* image) { return *static_cast<TImage::TImpl*>(image->Impl()); }

}  // namespace

// ---- the widget ----

QSize TImage::TImpl::PixelSize() const {
  const qreal ratio = devicePixelRatioF();
  return QSize(std::max(qRound(width() * ratio), 0), std::max(qRound(height() * ratio), 0));
}

// The picture is made at the screen's pixels, and drawn there by a canvas that knows the scale.
void TImage::TImpl::FitPicture() {
  const QSize size = PixelSize();
  if (FCanvas) FCanvas->SetPixelRatio(devicePixelRatioF());
  if (!FPicture.isNull() && FPicture.size() == size) return;
  if (FCanvas) FCanvas->Flush();
  FPicture = QImage(size, QImage::Format_RGB32);
  FPicture.fill(Qt::white);
  if (FCanvas) FCanvas->SetImage(&FPicture);
  FKeyedStale = true;
  update();
}

// Only the parts of the screen that show changed pixels are shown again, once the drawing calls
// waiting to be handled (a frame's) are done.
void TImage::TImpl::PictureChanged() {
  FKeyedStale = true;
  if (FPaintAsked) return;
  FPaintAsked = true;
  QMetaObject::invokeMethod(this, [this] { ShowChanges(); }, Qt::QueuedConnection);
}

void TImage::TImpl::ShowChanges() {
  FPaintAsked = false;
  if (!FCanvas) return;
  const QRect changed = FCanvas->TakeChanged();
  if (changed.isEmpty() || ShowAtOnce(changed)) return;
  update(ToWidget(changed, devicePixelRatioF()).toAlignedRect());
}

// The changed pixels go straight into the window's buffer and from there to the screen, without a
// paint of the window, which for a frame costs several times as much. This is done on an X display
// while the window is on the screen and the picture lies at whole pixels of its buffer and hides
// all that lies beneath it; otherwise the window paints as usual.
bool TImage::TImpl::ShowAtOnce(const QRect& changed) {
  QWidget* form = window();
  QWindow* handle = form->windowHandle();
  QBackingStore* store = backingStore();
  static const bool onX = QGuiApplication::platformName() == QLatin1String("xcb");
  if (!onX || !isVisible() || handle == nullptr || !handle->isExposed() || store == nullptr ||
      store->size() != form->size() ||
      testAttribute(Qt::WA_NativeWindow) || FPicture.size() != PixelSize() || SeesThrough())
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
    for (const QRect& r : area) DrawPicture(painter, FPicture, r.translated(-at), ratio);
  }
  store->endPaint();
  store->flush(area, handle);
  return true;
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

// The picture's transparent colour is that of its bottom-left pixel. Where only the window's
// background lies beneath and the picture's transparent colour is that background's, the picture
// shows as it is; otherwise the transparent pixels are cleared in a copy.
bool TImage::TImpl::SeesThrough() const {
  if (FPicture.pixel(0, FPicture.height() - 1) != ToQRgb(FImage->Parent()->Color())) return true;
  // The window's children before this one lie beneath it.
  const QRegion shown = (mask().isEmpty() ? QRegion(rect()) : mask()).translated(pos());
  for (const QObject* child : parentWidget()->children()) {
    if (child == this) break;
    const auto* sibling = qobject_cast<const QWidget*>(child);
    if (sibling != nullptr && sibling->isVisible() && shown.intersects(sibling->geometry())) return true;
  }
  return false;
}

void TImage::TImpl::paintEvent(QPaintEvent* event) {
  if (FCanvas) FCanvas->Flush();
  if (FPicture.isNull()) return;
  const QImage* source = &FPicture;
  // While the picture hides all that lies beneath, the window is spared painting its background
  // under it. When the picture stops hiding it, this paint has nothing painted beneath it, so the
  // whole control is painted again.
  const bool seesThrough = SeesThrough();
  if (seesThrough == testAttribute(Qt::WA_OpaquePaintEvent)) {
    setAttribute(Qt::WA_OpaquePaintEvent, !seesThrough);
    if (seesThrough) update();
  }
  if (seesThrough) {
    if (FKeyedStale) {
      FKeyedStale = false;
      const QRgb key = FPicture.pixel(0, FPicture.height() - 1);
      FKeyed = FPicture.convertToFormat(QImage::Format_ARGB32);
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
    w.FitPicture();
    w.FCanvas = std::make_unique<TQImageCanvas>(&w.FPicture);
    w.FCanvas->SetPixelRatio(w.devicePixelRatioF());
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
  if (w.FCanvas) w.FitPicture();
}

int32_t TImage::ClientWidth() const { return Widget(this).PixelSize().width(); }
int32_t TImage::ClientHeight() const { return Widget(this).PixelSize().height(); }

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
