#include "ShellOpen.h"

#include <utility>

namespace {

TShellExecute gShellExecute = ShellExecuteA;

// The owner window of shell calls; our stand-in shell has no use for it.
constexpr HWND kApplicationHandle = 0;

}  // namespace

void ShellOpen(const std::string& verb, const std::string& target) {
  const std::string theVerb = verb.empty() ? std::string("open") : verb;
  gShellExecute(kApplicationHandle, theVerb.c_str(), target.c_str(), "", "", SW_SHOWNORMAL);
}

void OpenURL(const std::string& target) { ShellOpen("open", target); }

TShellExecute SetShellExecute(TShellExecute call) { return std::exchange(gShellExecute, call); }
