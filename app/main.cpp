// The program block: start the application, create the main window, run until it is closed.
#include "Forms.h"
#include "fmDrawTest.h"

#include <csignal>

int main(int argc, char** argv) {
#ifdef SIGXFSZ
  // A file that outgrows the user's file-size limit ("ulimit -f") fails to write, and the snapshot
  // says so; left at its default, the signal the limit raises would end the program at once.
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  TApplicationHost app(argc, argv);
  app.SetTitle("Whirlix");
  CreateForm(fmWhirlix);
  return RunApplication(fmWhirlix);
}
