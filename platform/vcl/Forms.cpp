#include "Forms.h"

#include "Dialogs.h"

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

TCustomForm::TCustomForm() : QWidget(nullptr), TComponent(nullptr) {}

int RunApplication(QWidget* mainForm) {
  std::unique_ptr<QWidget> owned(mainForm);
  mainForm->show();
  return QApplication::exec();
}
