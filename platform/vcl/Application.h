// The application object: the program's message loop and its application-wide error handler.
#pragma once

#include "WinTypes.h"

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
  // The full path of the program's executable, in UTF-8.
  std::string ExeName() const;
  // The window that owns what the program asks of the shell: the main window on Windows, while
  // it exists (the first window made sets it); none where windows have no such handle.
  HWND Handle() const { return FHandle; }
  void SetHandle(HWND handle) { FHandle = handle; }

private:
  TExceptionHandler FOnException;
  std::string FTitle;
  HWND FHandle{};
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

class TCustomForm;

// Makes the window, stores it in form before its FormCreate runs, and makes the first window
// created the main window. An error of FormCreate is the application's; one of the window's
// making is the caller's, as there is no window then.
template <typename T>
void CreateForm(T*& form) {
  T* created = new T();
  form = created;
  Guarded([created] { created->FormCreate(); });
}

// Shows the main window and runs the message loop until it is closed; the window is then
// destroyed with everything it owns. Gives the program's exit status. In the page the loop is the
// browser's, which runs on after the call, and the window stays for as long as the page is open.
int RunApplication(TCustomForm* mainForm);
