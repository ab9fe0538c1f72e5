// For the tests that need the message loop: waiting while messages are handled, and a call handed
// to the loop to run later, as an event of the user's would come. One implementation a platform.
#pragma once

#include <functional>

// Handles messages for about ms milliseconds.
void ProcessMessagesFor(int ms);
// Handles messages until done() holds or ms milliseconds have passed; gives done()'s last answer.
bool ProcessMessagesUntil(const std::function<bool()>& done, int ms);
// Runs call from the message loop, after what is already waiting there.
void PostToMessageLoop(std::function<void()> call);
