// The program block: start the application, create the main window, run until it is closed.
#include "Forms.h"
#include "fmDrawTest.h"

#include <csignal>

int main(int argc, char** argv) {
  // A file that outgrows the user's file-size limit ("ulimit -f") fails to write, and the snapshot
  // says so; left at its default, the signal the limit raises would end the program at once.
  std::signal(SIGXFSZ, SIG_IGN);
  TApplicationHost app(argc, argv);
  // The program's name titles its message boxes. It is not the display name, which the toolkit
  // would append to every window's title, and the window's title is its caption alone.
  QApplication::setApplicationName(QStringLiteral("Whirlix"));
  CreateForm(fmWhirlix);
  return RunApplication(fmWhirlix);
}
