// The shell call that opens a document or web address with the desktop's handler for it. The
// program's strings are UTF-8: on Windows they go to the system's wide ShellExecuteW, so an address
// built from a folder whose name has letters outside the 8-bit code page arrives whole, which
// ShellExecuteA could not promise; elsewhere to our stand-in ShellExecuteA, which takes UTF-8.
#pragma once

#ifdef _WIN32

#include "WideText.h"
#include "WinTypes.h"

#include <shellapi.h>

#include <string>
#include <string_view>

// The path a file address names, "file:///C:/a%20b/c.html" giving "C:\a b\c.html" and
// "file:////server/share/c.html" the share's "\\server\share\c.html", its %XX escapes taken as the
// bytes of UTF-8 (but %00, which would cut the path short, kept as it stands); "" for any other
// address. The shell is handed the path itself: it reads the escapes of a file address in the
// 8-bit code page, not as UTF-8, and would look for a page that is not there.
inline std::string FilePathOfAddress(std::string_view address) {
  constexpr std::string_view kScheme = "file:///";
  if (address.substr(0, kScheme.size()) != kScheme) return std::string();
  const auto hex = [](char c) {
    return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
  };
  // A path that starts with a slash of its own is a share's, "\\server\...": one more backslash.
  std::string path = address.substr(kScheme.size(), 1) == "/" ? "\\" : "";
  for (size_t i = kScheme.size(); i < address.size(); ++i) {
    const char c = address[i];
    const int high = i + 2 < address.size() ? hex(address[i + 1]) : -1;
    const int low = i + 2 < address.size() ? hex(address[i + 2]) : -1;
    if (c == '%' && high >= 0 && low >= 0 && high + low > 0) {
      path += static_cast<char>(high * 16 + low);
      i += 2;
    } else {
      path += c == '/' ? '\\' : c;
    }
  }
  return path;
}

inline HINSTANCE ShellExecuteUtf8(HWND owner, const char* verb, const char* file, const char* parameters,
                                  const char* directory, int32_t showCommand) {
  const auto wide = [](const char* text) { return WideFromUtf8(text == nullptr ? "" : text); };
  std::wstring target;
  if (file != nullptr) {
    const std::string path = FilePathOfAddress(file);
    target = path.empty() ? wide(file) : WideFromUtf8(path);
  }
  return ShellExecuteW(owner, wide(verb).c_str(), file == nullptr ? nullptr : target.c_str(), wide(parameters).c_str(),
                       wide(directory).c_str(), showCommand);
}

#else

#include <cstdint>

using HWND = uint32_t;
using HINSTANCE = uint32_t;

inline constexpr int32_t SW_SHOWNORMAL = 1;
// Results below 33 are failures.
inline constexpr HINSTANCE SE_ERR_FNF = 2;
inline constexpr HINSTANCE SE_ERR_NOASSOC = 31;
inline constexpr HINSTANCE kShellExecuteDone = 42;

// Carries out verb on file: only "open" is known, which hands an address (a web address, or a
// file address or path) to the desktop's handler. The address never passes through a command
// shell. Parameters and directory are not used by "open" on an address.
extern "C" HINSTANCE ShellExecuteA(HWND owner, const char* verb, const char* file, const char* parameters,
                                   const char* directory, int32_t showCommand);

// The call the program makes: its strings are UTF-8, which is what ShellExecuteA takes here (on
// Windows it goes to the system's wide call).
inline HINSTANCE ShellExecuteUtf8(HWND owner, const char* verb, const char* file, const char* parameters,
                                  const char* directory, int32_t showCommand) {
  return ShellExecuteA(owner, verb, file, parameters, directory, showCommand);
}

#endif
