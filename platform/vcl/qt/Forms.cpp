#include "Forms.h"

#include "Dialogs.h"

#include <QKeyEvent>
#include <QPainter>

#include <memory>

TApplicationHost::TApplicationHost(int& argc, char** argv) : QApplication(argc, argv) {
  Application().SetOnException([](const std::exception& error) { ShowMessage(error.what()); });
}

TApplicationHost::~TApplicationHost() { Application().SetOnException(nullptr); }

bool TApplicationHost::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    Application().HandleException(error);
    return false;
  }
}

void TApplicationHost::SetTitle(const std::string& title) {
  Application().SetTitle(title);
  setApplicationName(QString::fromStdString(title));
}

// The face, with a plain sans face where it is not installed.
QFont ToQFont(const TFontFace& face) {
  QFont font(QString::fromStdString(face.Name));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(face.Height < 0 ? -face.Height : face.Height);
  font.setUnderline(face.Underline);
  return font;
}

TCustomForm::TCustomForm() : QWidget(nullptr), TComponent(nullptr) { setFocusPolicy(Qt::StrongFocus); }

void TCustomForm::SetCaption(const std::string& caption) { setWindowTitle(QString::fromStdString(caption)); }

void TCustomForm::SetFormFont(const TFontFace& font) { setFont(ToQFont(font)); }

void TCustomForm::SetClientSize(int32_t width, int32_t height) { resize(width, height); }

void TCustomForm::keyPressEvent(QKeyEvent* event) {
  // Every typed character comes here first; keys that type nothing (arrows, function keys) don't.
  const QString text = event->text();
  for (const QChar c : text) {
    if (c.unicode() > 0xFF) continue;  // no 8-bit character for it, and so no command
    char key = static_cast<char>(c.unicode());
    if (OnKeyPress) Guarded([&] { OnKeyPress(this, key); });
  }
}

void TCustomForm::resizeEvent(QResizeEvent*) {
  if (OnResize) Guarded([this] { OnResize(this); });
}

void TCustomForm::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const TColor rgb = ColorToRGB(Color());
  painter.fillRect(rect(), QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb)));
}

// Tab is a character like any other here, not a move between controls.
bool TCustomForm::focusNextPrevChild(bool) { return false; }

int RunApplication(TCustomForm* mainForm) {
  std::unique_ptr<TCustomForm> owned(mainForm);
  mainForm->show();
  return QApplication::exec();
}
