#include "Dialogs.h"

#include <QApplication>
#include <QMessageBox>

#include <utility>

namespace {

TShowMessageHandler& Handler() {
  static TShowMessageHandler handler;
  return handler;
}

}  // namespace

void ShowMessage(const std::string& text) {
  if (const TShowMessageHandler& handler = Handler()) {
    handler(text);
    return;
  }
  QMessageBox box(QApplication::activeWindow());
  box.setWindowTitle(QApplication::applicationDisplayName());
  box.setText(QString::fromStdString(text));
  box.setStandardButtons(QMessageBox::Ok);
  box.exec();
}

TShowMessageHandler SetShowMessageHandler(TShowMessageHandler handler) {
  return std::exchange(Handler(), std::move(handler));
}
