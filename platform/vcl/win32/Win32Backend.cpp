// The Windows backend (Backend.h): the application with COM and the common controls, the message
// loop and pump with the wide calls, the system's message box and colours, a clock over the
// thread's timers, text masks drawn by GDI, files saved with the wide file calls
// (Win32SaveFile.cpp), pictures off screen drawn as the window draws (Win32OffscreenPicture.h) and
// pictures put on the clipboard (Win32Clipboard.h); the window and its elements are Win32Window.h's.
// Leaves out: nothing of the interface; the program's name titles nothing here but the boxes,
// which are given it.
#include "GdiCanvas.h"
#include "Library.h"
#include "Timer.h"
#include "WideText.h"
#include "Win32Clipboard.h"
#include "Win32OffscreenPicture.h"
#include "Win32SaveFile.h"
#include "Win32Window.h"

#include <commctrl.h>
#include <objbase.h>

#include <climits>
#include <map>
#include <utility>

namespace {

// The timer's clock over the system's thread timers: SetTimer without a window, whose WM_TIMER
// the message loop hands to TimerProc, which finds the clock by the timer's id.
class TWin32Clock : public TTimerClock {
public:
  using TTimerClock::TTimerClock;

  void Start(uint32_t ms) override {
    FId = SetTimer(nullptr, 0, ms, &TWin32Clock::TimerProc);
    if (FId != 0) Running()[FId] = this;
  }
  void Stop() override {
    if (FId == 0) return;
    KillTimer(nullptr, FId);
    Running().erase(FId);
    FId = 0;
  }

private:
  static std::map<UINT_PTR, TWin32Clock*>& Running() {
    static std::map<UINT_PTR, TWin32Clock*> clocks;
    return clocks;
  }
  static void CALLBACK TimerProc(HWND, UINT, UINT_PTR id, DWORD) {
    if (const auto found = Running().find(id); found != Running().end()) found->second->Tick();
  }

  UINT_PTR FId = 0;
};

class TWin32Backend : public TBackend {
public:
  // The shell is asked to open addresses from this thread: it wants COM there, apartment-threaded,
  // before its first call. The tooltips are the common controls'.
  void StartApplication(int&, char**) override {
    FComReady = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
  }
  void EndApplication() override {
    if (std::exchange(FComReady, false)) CoUninitialize();
  }
  void SetApplicationName(const std::string&) override {}

  int RunMessageLoop() override {
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    return message.message == WM_QUIT ? static_cast<int>(message.wParam) : 1;
  }

  void ProcessMessages() override {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) {
        // The loop that runs the program ends on it: leave it in the queue for that loop.
        PostQuitMessage(static_cast<int>(message.wParam));
        return;
      }
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }

  std::string ProgramFile() override { return ::ProgramFile(); }

  std::unique_ptr<TWindowBackend> NewWindow(TWindowEvents& events) override { return NewWin32Window(events); }

  // Owned by the active window. The text is UTF-8 (a reason the system gave in French, say) and
  // goes to the wide call whole.
  void ShowMessageBox(const std::string& title, const std::string& text) override {
    MessageBoxW(GetActiveWindow(), WideFromUtf8(text).c_str(), WideFromUtf8(title).c_str(), MB_OK);
  }

  TColor SystemColor(int index) override { return static_cast<TColor>(GetSysColor(index)); }

  std::unique_ptr<TTimerClock> NewTimerClock(std::function<void()> onTick) override {
    return std::make_unique<TWin32Clock>(std::move(onTick));
  }

  // The canvas's face at the pixel size, drawn by GDI without antialiasing in a cell as wide as
  // the text's advance and as high as the face's line: ink wherever GDI drew.
  TTextMask RenderText(std::string_view text, int32_t pixels) override {
    TFontFace face = kCanvasFace;
    face.Height = -std::max(pixels, 1);
    const HFONT font = NewFontForDpi(face, kLogicalDpi);
    const HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ oldFont = SelectObject(dc, font);
    const int count = text.size() > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(text.size());
    SIZE size{0, 0};
    GetTextExtentPoint32A(dc, text.data(), count, &size);
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    TTextMask mask;
    uint32_t* bits = nullptr;
    const HBITMAP cell = size.cx > 0 && metrics.tmHeight > 0 ? NewTopDownDib(size.cx, metrics.tmHeight, bits) : nullptr;
    if (cell != nullptr) {
      const HGDIOBJ oldCell = SelectObject(dc, cell);  // a section starts black: nothing drawn
      SetBkMode(dc, TRANSPARENT);
      ::SetTextColor(dc, RGB(255, 255, 255));
      TextOutA(dc, 0, 0, text.data(), count);
      GdiFlush();
      mask = {size.cx, metrics.tmHeight, std::vector<uint8_t>(static_cast<size_t>(size.cx) * metrics.tmHeight)};
      for (size_t i = 0; i < mask.Ink.size(); ++i) mask.Ink[i] = (bits[i] & 0x00FFFFFFu) != 0;
      SelectObject(dc, oldCell);
      DeleteObject(cell);
    }
    SelectObject(dc, oldFont);
    DeleteObject(font);
    DeleteDC(dc);
    return mask;
  }

  void SaveFile(const std::string& fileName, const std::vector<uint8_t>& bytes, bool waitForReader) override {
    SaveFileOnWindows(fileName, bytes, waitForReader);
  }

  std::unique_ptr<TOffscreenPicture> NewOffscreenPicture(int32_t width, int32_t height, double ratio) override {
    return NewWin32OffscreenPicture(width, height, ratio);
  }

  std::string CopyToClipboard(const TBitmapPixels& picture) override { return CopyPictureToClipboard(picture); }

private:
  bool FComReady = false;
};

}  // namespace

TBackend& PlatformBackend() {
  static TWin32Backend backend;
  return backend;
}
