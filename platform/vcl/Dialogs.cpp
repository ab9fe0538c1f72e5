/*
 * Passes a message to the handler kept in one function-local static, or to the platform's box
 * while that handler is empty.
 */
#include "Dialogs.h"

#include <utility>

namespace {

TShowMessageHandler& Handler() {
  static TShowMessageHandler handler;
  return handler;
}

}  // namespace

void ShowMessage(const std::string& text) {
  if (const TShowMessageHandler& handler = Handler()) handler(text);
  else ShowMessageBox(text);
}

TShowMessageHandler SetShowMessageHandler(TShowMessageHandler handler) {
  return std::exchange(Handler(), std::move(handler));
}
