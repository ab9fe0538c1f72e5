// The figure's state for the page's address (its fragment): the page reads the state the program
// shows after each change, and opens the figure in the state an address carries. Only the page
// calls these.
#include "Application.h"
#include "Dialogs.h"
#include "FigureState.h"
#include "fmDrawTest.h"

#include <emscripten/emscripten.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// A copy the page frees (free), as it cannot hold a string of ours.
char* PageString(const std::string& text) {
  char* copy = static_cast<char*>(std::malloc(text.size() + 1));
  if (copy != nullptr) std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

}  // namespace

// The state the figure is in now; "" before the window has its engine.
extern "C" EMSCRIPTEN_KEEPALIVE char* PageFigureState() {
  if (fmWhirlix == nullptr || fmWhirlix->Engine() == nullptr) return PageString("");
  return PageString(FormatFigureState(fmWhirlix->Engine()->State()));
}

// Opens the figure in the state the text gives: "" when it does, else why the text is no state,
// which the message box says too (the figure then stays as it is).
extern "C" EMSCRIPTEN_KEEPALIVE char* PageSetFigureState(const char* text) {
  if (fmWhirlix == nullptr) return PageString("the figure is not there yet");
  std::string failure;
  // Drawn at once, guarded as every event of the window is.
  Guarded([&] { failure = fmWhirlix->OpenState(text); });
  if (!failure.empty()) ShowMessage(failure);
  return PageString(failure);
}
