/*
 * Sends each message to the one replaceable handler, or to the backend's box while it is empty.
 */
#include "Dialogs.h"

#include "Application.h"
#include "Backend.h"

#include <utility>

namespace {

// Built on first use, so it is ready for callers during static initialisation.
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

void ShowMessageBox(const std::string& text) { Backend().ShowMessageBox(Application().Title(), text); }
