// The window program's application: Qt's application object with the application-wide error
// handler in its event dispatch, the main window, its creation and the message loop.
#pragma once

#include "Application.h"
#include "Colors.h"
#include "Controls.h"

#include <QApplication>
#include <QFont>
#include <QWidget>

#include <string>

class TApplicationHost : public QApplication {
public:
  // Errors that no handler caught are shown in a message box and the program goes on.
  TApplicationHost(int& argc, char** argv);
  ~TApplicationHost() override;
  bool notify(QObject* receiver, QEvent* event) override;
  // The program's name, which titles its message boxes. It is not the display name, which Qt
  // would append to every window's title: a window's title is its caption alone.
  void SetTitle(const std::string& title);
};

// The toolkit's font for a face.
QFont ToQFont(const TFontFace& face);

// A main window: built whole by its constructor; FormCreate then runs once, when the program's
// reference to the window is already set. It paints itself in Color(), takes every typed
// character (Tab too) to OnKeyPress, and calls OnResize after each change of its size.
class TCustomForm : public QWidget, public TObject, public TComponent {
public:
  TCustomForm();
  virtual void FormCreate() {}
  virtual TColor Color() const { return clBtnFace; }

  void SetCaption(const std::string& caption);
  void SetFormFont(const TFontFace& font);
  void SetClientSize(int32_t width, int32_t height);
  int32_t ClientWidth() const { return width(); }
  int32_t ClientHeight() const { return height(); }

  TKeyPressEvent OnKeyPress;
  TNotifyEvent OnResize;

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  bool focusNextPrevChild(bool next) override;
};
