/*
 * Sends open requests to the desktop through one replaceable function pointer and turns paths into
 * file addresses. OpenURL goes through ShellOpen, so a call set by SetShellExecute receives the
 * requests of both.
 */
#include "ShellOpen.h"

#include "Application.h"

#include <cstdio>
#include <string_view>
#include <utility>

namespace {

TShellExecute gShellExecute = ShellExecuteUtf8;

}  // namespace

void ShellOpen(const std::string& verb, const std::string& target) {
  const std::string theVerb = verb.empty() ? std::string("open") : verb;
  // The main window owns the request, so a box the shell shows about it belongs to our window.
  gShellExecute(Application().Handle(), theVerb.c_str(), target.c_str(), "", "", SW_SHOWNORMAL);
}

void OpenURL(const std::string& target) { ShellOpen("open", target); }

std::string FileAddress(const std::string& path) {
  std::string address = "file://";
  if (!path.empty() && path[0] != '/' && path[0] != '\\') address += '/';  // a drive letter first
  for (const char c : path) {
    // Unsigned, because a negative char would widen to an int that prints as more than two hex
    // digits. The bytes C3 A9 become %C3%A9.
    const auto byte = static_cast<unsigned char>(c);
    const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
                       std::string_view("-._~/:").find(c) != std::string_view::npos;
    if (c == '\\') {
      address += '/';
    } else if (plain) {
      address += c;
    } else {
      // Room for the percent sign, two digits and the closing null.
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
      address += escaped;
    }
  }
  return address;
}

TShellExecute SetShellExecute(TShellExecute call) { return std::exchange(gShellExecute, call); }
