// The modal message box of the program. Tests may put another handler in its place, so a
// handler that shows a message can run without a person to close the box.
#pragma once

#include <functional>
#include <string>

// Shows the text in a modal box with an OK button and returns when it is closed.
void ShowMessage(const std::string& text);

// The platform's modal box itself, which ShowMessage shows unless a handler stands in its place.
void ShowMessageBox(const std::string& text);

using TShowMessageHandler = std::function<void(const std::string& text)>;
// Replaces the box; an empty handler puts the box back. Gives the handler that was in place.
TShowMessageHandler SetShowMessageHandler(TShowMessageHandler handler);
