// The application object: the program's message loop and its application-wide error handler.
#pragma once

#include <exception>
#include <functional>
#include <string>

class TApplication {
public:
  using TExceptionHandler = std::function<void(const std::exception& error)>;

  // Handles every message that is waiting, then returns.
  void ProcessMessages();
  // Where an error that no handler caught ends: it is shown, and the program goes on.
  void HandleException(const std::exception& error);
  // Replaces how such errors are shown (the window program shows a message box).
  void SetOnException(TExceptionHandler handler);

  // The program's name, which titles its message boxes.
  const std::string& Title() const { return FTitle; }
  void SetTitle(std::string title);
  // The full path of the program's executable.
  std::string ExeName() const;

private:
  TExceptionHandler FOnException;
  std::string FTitle;
};

// The one application object of the program.
TApplication& Application();

// Runs an event handler; an error it raises goes to the application's handler instead of
// unwinding through the toolkit's event dispatch.
template <typename F>
void Guarded(F&& handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    Application().HandleException(error);
  }
}
