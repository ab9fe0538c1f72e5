// Calls reach the loop as messages to a message-only window of the tests' own.
#include "MessageLoop.h"

#include "Application.h"

#include <windows.h>

#include <chrono>
#include <memory>
#include <thread>

namespace {

constexpr UINT kRunCall = WM_APP + 1;

LRESULT CALLBACK CallWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != kRunCall) return DefWindowProcA(window, message, wParam, lParam);
  // Takes back the function that PostToMessageLoop released into the message, so it is deleted
  // after its one run.
  std::unique_ptr<std::function<void()>> call(reinterpret_cast<std::function<void()>*>(lParam));
  Guarded([&] { (*call)(); });
  return 0;
}

HWND CallWindow() {
  // Made once, on first use. Windows delivers its messages on the thread that created it, so that
  // thread has to run the loop.
  static HWND window = [] {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = CallWindowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "WhirlixTestCalls";
    RegisterClassA(&windowClass);
    return CreateWindowExA(0, "WhirlixTestCalls", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                           windowClass.hInstance, nullptr);
  }();
  return window;
}

}  // namespace

bool ProcessMessagesUntil(const std::function<bool()>& done, int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    Application().ProcessMessages();
    if (done()) return true;
    // Asks once more at the deadline, so with ms at 0 the messages are still handled once before
    // the answer.
    if (std::chrono::steady_clock::now() >= end) return done();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

void ProcessMessagesFor(int ms) {
  ProcessMessagesUntil([] { return false; }, ms);
}

void PostToMessageLoop(std::function<void()> call) {
  auto* held = new std::function<void()>(std::move(call));
  // A posted message carries the ownership to CallWindowProc; one that could not be posted never
  // arrives, so the function is deleted here.
  if (!PostMessageA(CallWindow(), kRunCall, 0, reinterpret_cast<LPARAM>(held))) delete held;
}

bool MessagesHandledWithinCalls() { return true; }
