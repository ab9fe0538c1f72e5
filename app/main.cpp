// The program block: start the application, create the main window, run until it is closed.
#include "Forms.h"
#include "fmDrawTest.h"

int main(int argc, char** argv) {
  TApplicationHost app(argc, argv);
  QApplication::setApplicationDisplayName(QStringLiteral("Whirlix"));
  CreateForm(fmWhirlix);
  return RunApplication(fmWhirlix);
}
