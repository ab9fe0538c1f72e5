// The application and the main window over Qt: the form is a top-level widget, its controls are
// its child widgets.
#include "Widgets.h"

#include "QtColors.h"

#include "Dialogs.h"

#include <QKeyEvent>
#include <QPainter>

#include <memory>
#include <utility>

TApplicationHost::TApplicationHost(int& argc, char** argv) : FImpl(std::make_unique<TImpl>(argc, argv)) {
  Application().SetOnException([](const std::exception& error) { ShowMessage(error.what()); });
}

TApplicationHost::~TApplicationHost() { Application().SetOnException(nullptr); }

bool TApplicationHost::TImpl::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    Application().HandleException(error);
    return false;
  }
}

// The program's name, which titles its message boxes. It is not the display name, which Qt
// would append to every window's title: a window's title is its caption alone.
void TApplicationHost::SetTitle(const std::string& title) {
  Application().SetTitle(title);
  QApplication::setApplicationName(QString::fromStdString(title));
}

// The face, with a plain sans face where it is not installed.
QFont ToQFont(const TFontFace& face) {
  QFont font(QString::fromStdString(face.Name));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(face.Height < 0 ? -face.Height : face.Height);
  font.setUnderline(face.Underline);
  return font;
}

// ---- the window ----

TCustomForm::TImpl::TImpl(TCustomForm* form) : QWidget(nullptr), FForm(form) { setFocusPolicy(Qt::StrongFocus); }

void TCustomForm::TImpl::keyPressEvent(QKeyEvent* event) {
  // Every typed character comes here first; keys that type nothing (arrows, function keys) don't.
  const QString text = event->text();
  for (const QChar c : text) {
    if (c.unicode() > 0xFF) continue;  // no 8-bit character for it, and so no command
    char key = static_cast<char>(c.unicode());
    if (FForm->OnKeyPress) Guarded([&] { FForm->OnKeyPress(FForm, key); });
  }
}

void TCustomForm::TImpl::resizeEvent(QResizeEvent*) {
  if (FForm->OnResize) Guarded([this] { FForm->OnResize(FForm); });
}

void TCustomForm::TImpl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(ToQRgb(FForm->Color())));
}

// Tab is a character like any other here, not a move between controls.
bool TCustomForm::TImpl::focusNextPrevChild(bool) { return false; }

// ---- a control ----

TFormControl::TFormControl(TCustomForm* parent, std::unique_ptr<TImpl> impl) : FParent(parent), FImpl(std::move(impl)) {
  FParent->AdoptControl(this);
}

TFormControl::~TFormControl() { FParent->ForgetControl(this); }

TRect TFormControl::BoundsRect() const {
  const QRect r = FImpl->geometry();
  return {r.x(), r.y(), r.x() + r.width(), r.y() + r.height()};
}

void TFormControl::SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) {
  FImpl->setGeometry(left, top, width, height);
}

void TFormControl::TImpl::Pressed(QMouseEvent* event, bool doubleClick) {
  if (event->button() == Qt::LeftButton) FClicks.LeftDown(doubleClick);
  ButtonDown(event);
}

void TFormControl::TImpl::mousePressEvent(QMouseEvent* event) { Pressed(event, false); }

void TFormControl::TImpl::mouseDoubleClickEvent(QMouseEvent* event) { Pressed(event, true); }

void TFormControl::TImpl::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && FClicks.LeftUp(rect().contains(event->position().toPoint()))) Click();
}

// ---- the form ----

TCustomForm::TCustomForm() : TComponent(nullptr), FImpl(std::make_unique<TImpl>(this)) {}

TCustomForm::~TCustomForm() {
  DestroyControls();
  FImpl.reset();
}

void TCustomForm::SetCaption(const std::string& caption) { FImpl->setWindowTitle(QString::fromStdString(caption)); }

void TCustomForm::SetFormFont(const TFontFace& font) { FImpl->setFont(ToQFont(font)); }

void TCustomForm::SetClientSize(int32_t width, int32_t height) { FImpl->resize(width, height); }

int32_t TCustomForm::ClientWidth() const { return FImpl->width(); }

int32_t TCustomForm::ClientHeight() const { return FImpl->height(); }

void TCustomForm::Show() { FImpl->show(); }

int RunApplication(TCustomForm* mainForm) {
  std::unique_ptr<TCustomForm> owned(mainForm);
  mainForm->Show();
  return QApplication::exec();
}
