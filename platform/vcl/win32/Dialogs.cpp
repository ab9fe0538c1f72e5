// The modal message box of the system, owned by the active window, titled with the program's name.
#include "Dialogs.h"

#include <windows.h>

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
  MessageBoxA(GetActiveWindow(), text.c_str(), "Whirlix", MB_OK);
}

TShowMessageHandler SetShowMessageHandler(TShowMessageHandler handler) {
  return std::exchange(Handler(), std::move(handler));
}
