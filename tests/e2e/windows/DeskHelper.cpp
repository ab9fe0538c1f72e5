// A helper of the Windows end-to-end tests, run under Wine beside the program: it does what
// another program on the user's desk would do, or reads what a test cannot see from outside.
//   DeskHelper.exe box-text TITLE       the text of the message box titled TITLE (waits up to 10 s)
//   DeskHelper.exe system-text CODE     the system's words for error CODE, as the program trims them
//   DeskHelper.exe hold FILE RELEASE    holds FILE open, shared with no one, until RELEASE exists;
//                                       prints "held" once it holds it
//   DeskHelper.exe dpi-changed TITLE DPI [FROM]
//                                       tells the window titled TITLE that its screen's DPI is now
//                                       DPI, from FROM (by default the window's DPI as the system
//                                       sees it), as Windows does when a window moves to another
//                                       screen (Wine never does); prints the width and height of
//                                       the client area of the place it suggested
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

// A few bytes in another process's memory, for a message whose parameter points to them: the
// system carries no such pointer to another process for these messages.
class TRemoteBytes {
public:
  TRemoteBytes(DWORD processId, size_t size)
      : FProcess(OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId)),
        FBytes(FProcess != nullptr ? VirtualAllocEx(FProcess, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE)
                                   : nullptr) {}
  ~TRemoteBytes() {
    if (FBytes != nullptr) VirtualFreeEx(FProcess, FBytes, 0, MEM_RELEASE);
    if (FProcess != nullptr) CloseHandle(FProcess);
  }
  TRemoteBytes(const TRemoteBytes&) = delete;
  TRemoteBytes& operator=(const TRemoteBytes&) = delete;
  LPARAM Address() const { return reinterpret_cast<LPARAM>(FBytes); }
  template <typename T>
  bool Write(const T& value) {
    return FBytes != nullptr && WriteProcessMemory(FProcess, FBytes, &value, sizeof value, nullptr);
  }
  template <typename T>
  bool Read(T& value) const {
    return FBytes != nullptr && ReadProcessMemory(FProcess, FBytes, &value, sizeof value, nullptr);
  }

private:
  HANDLE FProcess;
  void* FBytes;
};

// As Windows does it: first WM_GETDPISCALEDSIZE, where the window may say what size it wants at
// the new DPI (else the client area is scaled by DPI/FROM), then WM_DPICHANGED with that place.
// Wine draws every frame at its one DPI, so the place keeps the frame the window has now around
// the client area the window asked for.
int DpiChanged(const wchar_t* title, const wchar_t* dpiText, const wchar_t* fromText) {
  const HWND window = FindWindowW(nullptr, title);
  if (window == nullptr) {
    std::fputs("no window with that title\n", stderr);
    return 1;
  }
  const int dpi = static_cast<int>(std::wcstoul(dpiText, nullptr, 10));
  const int from = static_cast<int>(fromText != nullptr ? std::wcstoul(fromText, nullptr, 10) : GetDpiForWindow(window));
  if (dpi <= 0 || from <= 0) {
    std::fputs("no DPI\n", stderr);
    return 1;
  }
  RECT place{}, client{};
  GetWindowRect(window, &place);
  GetClientRect(window, &client);
  const LONG frameWidth = place.right - place.left - client.right;
  const LONG frameHeight = place.bottom - place.top - client.bottom;
  SIZE wanted{MulDiv(client.right, dpi, from), MulDiv(client.bottom, dpi, from)};

  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  TRemoteBytes remote(processId, sizeof(RECT));
  SIZE asked{wanted.cx + frameWidth, wanted.cy + frameHeight};
  if (!remote.Write(asked)) {
    std::fprintf(stderr, "cannot reach the window's process: error %lu\n", GetLastError());
    return 1;
  }
  if (SendMessageW(window, WM_GETDPISCALEDSIZE, static_cast<WPARAM>(dpi), remote.Address()) && remote.Read(asked)) {
    // The window's answer holds the frame at the new DPI.
    RECT frame{0, 0, 0, 0};
    AdjustWindowRectExForDpi(&frame, static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)), FALSE,
                             static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE)), static_cast<UINT>(dpi));
    wanted = SIZE{asked.cx - (frame.right - frame.left), asked.cy - (frame.bottom - frame.top)};
  }
  const RECT suggested{place.left, place.top, place.left + wanted.cx + frameWidth, place.top + wanted.cy + frameHeight};
  if (!remote.Write(suggested)) return 1;
  SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), remote.Address());
  std::printf("%ld %ld\n", wanted.cx, wanted.cy);
  std::fflush(stdout);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  _setmode(_fileno(stdout), _O_BINARY);  // "\n" alone, as the shell reading it expects
  if (argc == 3 && std::wcscmp(argv[1], L"box-text") == 0) return BoxText(argv[2]);
  if (argc == 3 && std::wcscmp(argv[1], L"system-text") == 0) return SystemText(argv[2]);
  if (argc == 4 && std::wcscmp(argv[1], L"hold") == 0) return Hold(argv[2], argv[3]);
  if ((argc == 4 || argc == 5) && std::wcscmp(argv[1], L"dpi-changed") == 0)
    return DpiChanged(argv[2], argv[3], argc == 5 ? argv[4] : nullptr);
  std::fputs("usage: DeskHelper.exe box-text TITLE | system-text CODE | hold FILE RELEASE | dpi-changed TITLE DPI [FROM]\n",
             stderr);
  return 2;
}
