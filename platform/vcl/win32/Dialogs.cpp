// The system's message box, owned by the active window, titled with the program's name.
#include "Dialogs.h"

#include <windows.h>

void ShowMessageBox(const std::string& text) { MessageBoxA(GetActiveWindow(), text.c_str(), "Whirlix", MB_OK); }
