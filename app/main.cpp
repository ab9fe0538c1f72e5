// The program block: start the application, create the main window, run until it is closed.
#include "Dialogs.h"
#include "Forms.h"
#include "fmDrawTest.h"

#include <csignal>
#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
#ifdef SIGXFSZ
  // A file that outgrows the user's file-size limit ("ulimit -f") fails to write, and the snapshot
  // says so; left at its default, the signal the limit raises would end the program at once.
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  TApplicationHost app(argc, argv);
  app.SetTitle("Whirlix");
  try {
    CreateForm(fmWhirlix);
  } catch (const std::exception& error) {
    // Without its window the program cannot go on: it says why and ends.
    std::fprintf(stderr, "whirlix: %s\n", error.what());
    ShowMessage(error.what());
    return 1;
  }
  return RunApplication(fmWhirlix);
}
