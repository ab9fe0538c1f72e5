// The window program's application: Qt's application object with the application-wide error
// handler in its event dispatch, the creation of the main window, and the message loop.
#pragma once

#include "Application.h"
#include "Controls.h"

#include <QApplication>
#include <QWidget>

class TApplicationHost : public QApplication {
public:
  // Errors that no handler caught are shown in a message box and the program goes on.
  TApplicationHost(int& argc, char** argv);
  ~TApplicationHost() override;
  bool notify(QObject* receiver, QEvent* event) override;
};

// A main window: built whole by its constructor; FormCreate then runs once, when the program's
// reference to the window is already set.
class TCustomForm : public QWidget, public TComponent {
public:
  TCustomForm();
  virtual void FormCreate() {}
};

// Makes the window, stores it in form before its FormCreate runs, and makes the first window
// created the main window.
template <typename T>
void CreateForm(T*& form) {
  T* created = new T();
  form = created;
  Guarded([created] { created->FormCreate(); });
}

// Shows the main window and runs the message loop until it is closed; the window is then
// destroyed with everything it owns. Gives the program's exit status.
int RunApplication(QWidget* mainForm);
