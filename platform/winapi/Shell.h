// The shell call that opens a document or web address with the desktop's handler for it.
#pragma once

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
