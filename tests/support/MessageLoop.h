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
// False where the loop runs only between the program's calls (the page, whose loop is the
// browser's or node's): nothing handed to it runs while a test waits or a tick handles its
// messages, so the tests that need that are skipped there.
bool MessagesHandledWithinCalls();
