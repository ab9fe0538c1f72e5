// The program block: start the application, create the main window, run until it is closed.
#include "Dialogs.h"
#include "Forms.h"
#include "fmDrawTest.h"

#include <csignal>
#include <cstdio>
#include <exception>
#include <string>

namespace {

constexpr char kUsage[] = "whirlix takes no argument, or --state S to open the figure in the state S";

}  // namespace

int main(int argc, char** argv) {
#ifdef SIGXFSZ
  // A file that outgrows the user's file-size limit ("ulimit -f") fails to write, and the snapshot
  // says so; left at its default, the signal the limit raises would end the program at once.
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  TApplicationHost app(argc, argv);  // takes the platform's own arguments out
  app.SetTitle("Whirlix");
  // The one argument: the state to open in, as "--state S" or "--state=S".
  std::string state;
  bool wrongArguments = false;
  if (argc == 3 && std::string(argv[1]) == "--state") state = argv[2];
  else if (argc == 2 && std::string(argv[1]).rfind("--state=", 0) == 0) state = std::string(argv[1]).substr(8);
  else wrongArguments = argc > 1;
  try {
    CreateForm(fmWhirlix);
  } catch (const std::exception& error) {
    // Without its window the program cannot go on: it says why and ends.
    std::fprintf(stderr, "whirlix: %s\n", error.what());
    ShowMessage(error.what());
    return 1;
  }
  // A wrong argument or state is said over the window, which opens as it would without one.
  const std::string wrong = wrongArguments ? kUsage : argc > 1 ? fmWhirlix->OpenState(state) : "";
  if (!wrong.empty()) {
    std::fprintf(stderr, "whirlix: %s\n", wrong.c_str());
    fmWhirlix->ShowMessageWhenShown(wrong);
  }
  return RunApplication(fmWhirlix);
}
