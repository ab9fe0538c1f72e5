// The message box in the page: a modal dialog titled with the program's name. The browser cannot
// wait for it to close, so the call returns at once; boxes shown meanwhile wait their turn.
#include "Dialogs.h"

#include "Application.h"
#include "Page.h"

#include <string>

void ShowMessageBox(const std::string& text) {
  // The desktop's lines end in CR LF; the page's in LF.
  std::string lines;
  for (size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) lines += text[i];
  WebPage_ShowMessage(Application().Title().c_str(), lines.c_str());
}
