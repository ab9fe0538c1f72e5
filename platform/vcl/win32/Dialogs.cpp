// The system's message box, owned by the active window, titled with the program's name. The text
// is UTF-8 (a reason the system gave in French, say) and goes to the wide call whole.
#include "Application.h"
#include "Dialogs.h"
#include "WideText.h"

#include <windows.h>

void ShowMessageBox(const std::string& text) {
  MessageBoxW(GetActiveWindow(), WideFromUtf8(text).c_str(), WideFromUtf8(Application().Title()).c_str(), MB_OK);
}
