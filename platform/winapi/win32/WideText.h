// Text between the program and the system: the program keeps its strings in UTF-8 on both
// systems, and the system's wide calls take and give UTF-16. Through these two, a name or a
// message with letters outside the 8-bit code page (a French reason, a folder named in any
// language) arrives whole.
#pragma once

#include "WinTypes.h"

#include <string>
#include <string_view>

// The UTF-8 text as UTF-16. Bytes that are not UTF-8 become U+FFFD, or, when strict, make it fail
// (false, and wide is left empty).
inline bool WideFromUtf8(std::string_view utf8, std::wstring& wide, bool strict = false) {
  wide.clear();
  if (utf8.empty()) return true;
  const DWORD flags = strict ? MB_ERR_INVALID_CHARS : 0;
  const int size = static_cast<int>(utf8.size());
  const int n = MultiByteToWideChar(CP_UTF8, flags, utf8.data(), size, nullptr, 0);
  if (n <= 0) return false;
  wide.assign(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, flags, utf8.data(), size, wide.data(), n);
  return true;
}

inline std::wstring WideFromUtf8(std::string_view utf8) {
  std::wstring wide;
  WideFromUtf8(utf8, wide);
  return wide;
}

// The UTF-16 text as UTF-8; a lone surrogate becomes U+FFFD.
inline std::string Utf8FromWide(std::wstring_view wide) {
  if (wide.empty()) return std::string();
  const int size = static_cast<int>(wide.size());
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return std::string();
  std::string utf8(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), n, nullptr, nullptr);
  return utf8;
}
