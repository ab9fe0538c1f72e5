// Opening documents and web addresses with the desktop's handler for them.
#pragma once

#include "Shell.h"

#include <string>

// Asks the shell to carry out verb on target; an empty verb means "open". The result is not
// looked at: when the shell cannot do it, nothing happens.
void ShellOpen(const std::string& verb, const std::string& target);
// ShellOpen with the verb "open".
void OpenURL(const std::string& target);

// The file address of a full path in UTF-8, "/x/y" or "C:\\x\\y": "file:///x/y", "file:///C:/x/y".
// Every byte but letters, digits and "-._~/:" is written as %XX (so a letter outside ASCII becomes
// its UTF-8 bytes, percent-encoded), so a folder with spaces or other characters still makes one
// address.
std::string FileAddress(const std::string& path);

// The shell call used; tests put a recorder in its place. Gives the call that was in place.
// Its strings are UTF-8 (on Windows handed to the system's wide call).
using TShellExecute = decltype(&ShellExecuteUtf8);
TShellExecute SetShellExecute(TShellExecute call);
