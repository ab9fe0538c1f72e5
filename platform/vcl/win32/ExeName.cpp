// Where the program runs from: the module file name of the executable, in the program's 8-bit
// code page, as the shell calls that take it expect.
#include "Application.h"

#include <windows.h>

#include <vector>

std::string TApplication::ExeName() const {
  std::vector<char> path(MAX_PATH);
  for (;;) {
    const DWORD n = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return std::string();
    if (n < path.size()) return std::string(path.data(), n);
    path.resize(path.size() * 2);  // cut short: try a larger buffer
  }
}
