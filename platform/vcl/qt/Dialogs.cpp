// The message box over Qt's, owned by the active window, titled with the program's name.
#include "Dialogs.h"

#include <QApplication>
#include <QMessageBox>

void ShowMessageBox(const std::string& text) {
  QMessageBox box(QApplication::activeWindow());
  box.setWindowTitle(QApplication::applicationDisplayName());
  box.setText(QString::fromStdString(text));
  box.setStandardButtons(QMessageBox::Ok);
  box.exec();
}
