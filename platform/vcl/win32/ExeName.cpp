// Where the program runs from: the module file name of the executable, asked in UTF-16 and kept
// in UTF-8, so a folder named with letters outside the 8-bit code page comes through whole.
#include "Application.h"
#include "WideText.h"

#include <windows.h>

#include <vector>

std::string TApplication::ExeName() const {
  std::vector<wchar_t> path(MAX_PATH);
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return std::string();
    if (n < path.size()) return Utf8FromWide(std::wstring_view(path.data(), n));
    if (path.size() >= 32768) return std::string();  // longer than any path the system makes
    path.resize(path.size() * 2);                     // cut short: try a larger buffer
  }
}
