// The window and its text elements over Qt.
#include "QtWidgets.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <optional>
#include <utility>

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

QRgb ToQRgb(TColor color) {
  const TColor rgb = ColorToRGB(color);
  return qRgb(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

QFont ToQFont(const TFontFace& face) {
  QFont font(QString::fromStdString(face.Name));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(face.Height < 0 ? -face.Height : face.Height);
  font.setUnderline(face.Underline);
  return font;
}

// ---- the window ----

TQtWindow::TQtWindow(TWindowEvents& events) : QWidget(nullptr), FEvents(events) { setFocusPolicy(Qt::StrongFocus); }

void TQtWindow::Show(TColor background) {
  FBackground = background;
  show();
}

std::unique_ptr<TPictureBackend> TQtWindow::NewPicture(TElementEvents& events) {
  return std::make_unique<TQtPicture>(this, events);
}

std::unique_ptr<TLabelBackend> TQtWindow::NewLabel(TElementEvents& events) {
  return std::make_unique<TQtLabel>(this, events);
}

void TQtWindow::keyPressEvent(QKeyEvent* event) {
  // The keys that type nothing and that the program handles, without Ctrl, Alt or the system key.
  if ((event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) == 0) {
    static constexpr std::pair<int, TKey> kKeys[] = {
        {Qt::Key_Left, TKey::Left},       {Qt::Key_Right, TKey::Right},       {Qt::Key_Up, TKey::Up},
        {Qt::Key_Down, TKey::Down},       {Qt::Key_PageUp, TKey::PageUp},     {Qt::Key_PageDown, TKey::PageDown},
        {Qt::Key_Home, TKey::Home},
    };
    for (const auto& [qtKey, key] : kKeys)
      if (event->key() == qtKey) {
        FEvents.KeyDown(key);
        return;
      }
  }
  // Every typed character comes here; keys that type nothing (arrows, function keys) type no text.
  for (const QChar c : event->text())
    if (c.unicode() <= 0xFF) FEvents.KeyTyped(static_cast<char>(c.unicode()));  // else no 8-bit character, no command
}

void TQtWindow::resizeEvent(QResizeEvent*) { FEvents.Resized(); }

void TQtWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(ToQRgb(FBackground)));
}

// Tab is a character like any other here, not a move between controls.
bool TQtWindow::focusNextPrevChild(bool) { return false; }

// ---- an element ----

// The mouse is back over the element: a release that went elsewhere meanwhile is caught up with.
bool TQtElement::event(QEvent* event) {
  if (event->type() == QEvent::Enter) EndLostRelease(QGuiApplication::mouseButtons());
  return QWidget::event(event);
}

void TQtElement::Pressed(QMouseEvent* event, bool doubleClick) {
  const QPoint p = event->position().toPoint();
  const std::optional<TMouseButton> button = ButtonOf(event->button());
  if (!button) return;
  if (*button == mbLeft) FLeftHeld = true;
  FEvents.MouseDown(*button, p.x(), p.y(), doubleClick);
}

// Over the element is over the part of it that takes the mouse: not the areas it lets through to
// the controls beneath.
void TQtElement::mouseReleaseEvent(QMouseEvent* event) {
  const std::optional<TMouseButton> button = ButtonOf(event->button());
  if (!button) return;
  if (*button == mbLeft) FLeftHeld = false;
  const QPoint p = event->position().toPoint();
  FEvents.MouseUp(*button, rect().contains(p) && (mask().isEmpty() || mask().contains(p)));
}

void TQtElement::mouseMoveEvent(QMouseEvent* event) {
  EndLostRelease(event->buttons());
  const QPoint p = event->position().toPoint();
  FEvents.MouseMove(p.x(), p.y());
}

void TQtElement::EndLostRelease(Qt::MouseButtons held) {
  if (!FLeftHeld || (held & Qt::LeftButton)) return;
  FLeftHeld = false;
  FEvents.MouseUp(mbLeft, false);
}

// A notch is 120 eighths of a degree; a trackpad sends smaller steps (or pixels alone, which are
// left to the notches it also reports).
void TQtElement::wheelEvent(QWheelEvent* event) {
  const int eighths = event->angleDelta().y();
  if (eighths != 0) FEvents.Wheel(eighths / 120.0);
  event->accept();
}

// ---- a label ----

TQtLabel::TQtLabel(QWidget* window, TElementEvents& events) : TQtElement(window, events) {
  setAttribute(Qt::WA_Hover);
  setCursor(Qt::PointingHandCursor);  // a link
}

// Without a face of its own the label takes the window's, as a child widget does.
TSize TQtLabel::SetText(const std::string& caption, const TFontFace* face, TColor color) {
  FCaption = QString::fromStdString(caption);
  FColor = color;
  if (face != nullptr) setFont(ToQFont(*face));
  const QFontMetrics metrics(font());
  update();
  return {metrics.horizontalAdvance(FCaption), metrics.height()};
}

void TQtLabel::SetTextColor(TColor color) {
  FColor = color;
  update();
}

void TQtLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(QColor(ToQRgb(FColor)));
  painter.setFont(font());
  painter.drawText(0, QFontMetrics(font()).ascent(), FCaption);
}
