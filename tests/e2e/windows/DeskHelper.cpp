// A helper of the Windows end-to-end tests, run under Wine beside the program: it does what
// another program on the user's desk would do, or reads what a test cannot see from outside.
//   DeskHelper.exe box-text TITLE       the text of the message box titled TITLE (waits up to 10 s)
//   DeskHelper.exe system-text CODE     the system's words for error CODE, as the program trims them
//   DeskHelper.exe hold FILE RELEASE    holds FILE open, shared with no one, until RELEASE exists;
//                                       prints "held" once it holds it
// Texts are printed in UTF-8 on one line (line ends as "\n"); the exit status is 1 on failure.
#include "WideText.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

void PrintUtf8(const std::wstring& text) {
  for (const char c : Utf8FromWide(text)) {
    if (c == '\r') continue;
    if (c == '\n') std::fputs("\\n", stdout);
    else std::fputc(c, stdout);
  }
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// The longest text of a static control in the box: its message (the icon's static has none).
BOOL CALLBACK FindMessage(HWND child, LPARAM found) {
  wchar_t className[32];
  if (GetClassNameW(child, className, 32) == 0 || _wcsicmp(className, L"Static") != 0) return TRUE;
  const int length = GetWindowTextLengthW(child);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(child, text.data(), length + 1)));
  auto* best = reinterpret_cast<std::wstring*>(found);
  if (text.size() > best->size()) *best = text;
  return TRUE;
}

int BoxText(const wchar_t* title) {
  for (int tries = 0; tries < 100; ++tries) {
    const HWND box = FindWindowW(L"#32770", title);
    if (box != nullptr) {
      std::wstring text;
      EnumChildWindows(box, FindMessage, reinterpret_cast<LPARAM>(&text));
      if (!text.empty()) {
        PrintUtf8(text);
        return 0;
      }
    }
    Sleep(100);
  }
  std::fputs("no message box with that title\n", stderr);
  return 1;
}

int SystemText(const wchar_t* code) {
  wchar_t* text = nullptr;
  const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, static_cast<DWORD>(std::wcstoul(code, nullptr, 10)), 0,
                                 reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  if (n == 0 || text == nullptr) return 1;
  std::wstring words(text, n);
  LocalFree(text);
  while (!words.empty() && (words.back() == L'\r' || words.back() == L'\n' || words.back() == L' ' || words.back() == L'.'))
    words.pop_back();
  PrintUtf8(words);
  return 0;
}

int Hold(const wchar_t* file, const wchar_t* release) {
  const HANDLE held = CreateFileW(file, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (held == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "cannot open the file: error %lu\n", GetLastError());
    return 1;
  }
  std::puts("held");
  std::fflush(stdout);
  while (GetFileAttributesW(release) == INVALID_FILE_ATTRIBUTES) Sleep(50);
  CloseHandle(held);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  _setmode(_fileno(stdout), _O_BINARY);  // "\n" alone, as the shell reading it expects
  if (argc == 3 && std::wcscmp(argv[1], L"box-text") == 0) return BoxText(argv[2]);
  if (argc == 3 && std::wcscmp(argv[1], L"system-text") == 0) return SystemText(argv[2]);
  if (argc == 4 && std::wcscmp(argv[1], L"hold") == 0) return Hold(argv[2], argv[3]);
  std::fputs("usage: DeskHelper.exe box-text TITLE | system-text CODE | hold FILE RELEASE\n", stderr);
  return 2;
}
