// The page's loop is the one of its host (the browser, or node for the tests): what is handed to it
// runs only after the program's call returns, and a test cannot wait for it. A test that asks is
// told so loudly rather than given a loop that never runs.
#include "MessageLoop.h"

#include <stdexcept>

namespace {

[[noreturn]] void NoLoopWithinCalls() {
  throw std::logic_error("the page's messages are handled only between the program's calls");
}

}  // namespace

void ProcessMessagesFor(int) { NoLoopWithinCalls(); }

bool ProcessMessagesUntil(const std::function<bool()>&, int) { NoLoopWithinCalls(); }

void PostToMessageLoop(std::function<void()>) { NoLoopWithinCalls(); }

bool MessagesHandledWithinCalls() { return false; }
