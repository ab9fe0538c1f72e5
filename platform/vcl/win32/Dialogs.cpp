// The system's message box, owned by the active window, titled with the program's name.
#include "Application.h"
#include "Dialogs.h"

#include <windows.h>

void ShowMessageBox(const std::string& text) {
  MessageBoxA(GetActiveWindow(), text.c_str(), Application().Title().c_str(), MB_OK);
}
