// The web backend (Backend.h) in the browser: the page is the application, the message box a modal
// dialog, the clock the browser's timeouts, text from the page's fonts, a saved file a download;
// the window and its elements are in WebWindow.cpp.
// Leaves out: a message loop of its own (the browser's runs between the program's calls, so none
// is ever waiting) and a box that waits to be closed (the browser cannot wait: boxes queue).
// More than the interface asks: each tick's time is recorded for measuring (WebPage_FrameTime);
// the text masks are drawn in a worker too (the recording's), on an offscreen canvas of its own.
#include "WebPage.h"

#include "Library.h"
#include "MemoryStream.h"
#include "PixelPicture.h"
#include "Timer.h"

#include <emscripten/emscripten.h>
#include <emscripten/eventloop.h>

#include <cstdlib>
#include <limits>
#include <utility>

namespace {

// Each tick is timed from the end of the one before, as the engine's handler turns its timer off
// and on again around a frame anyway.
class TWebClock : public TTimerClock {
public:
  using TTimerClock::TTimerClock;

  void Start(uint32_t ms) override {
    FInterval = ms;
    FRunning = true;
    Schedule();
  }
  void Stop() override {
    if (FPending) emscripten_clear_timeout(FTimeout);
    FPending = FRunning = false;
  }

private:
  void Schedule() {
    FTimeout = emscripten_set_timeout(&TWebClock::Fire, FInterval, this);
    FPending = true;
  }
  static void Fire(void* self) {
    auto* clock = static_cast<TWebClock*>(self);
    clock->FPending = false;
    // The handler may stop, restart or end the clock.
    const std::weak_ptr<char> alive = clock->FAlive;
    const double start = emscripten_get_now();
    clock->Tick();
    WebPage_FrameTime(emscripten_get_now() - start, clock->FInterval);
    if (!alive.expired() && clock->FRunning && !clock->FPending) clock->Schedule();
  }

  std::shared_ptr<char> FAlive = std::make_shared<char>();
  uint32_t FInterval = 0;
  long FTimeout = 0;
  bool FRunning = false;
  bool FPending = false;
};

class TWebBackend : public TBackend {
public:
  void StartApplication(int&, char**) override {}
  void EndApplication() override {}
  // The page's title is the window's caption; the boxes take the name from the application.
  void SetApplicationName(const std::string&) override {}
  // The page runs on after the program block, with its main window, for as long as it is open:
  // the block only hands the page back to the browser, and never returns here. (Its frames are
  // unwound on the way, the main window being held by none of them.)
  int RunMessageLoop() override { emscripten_unwind_to_js_event_loop(); }
  void ProcessMessages() override {}
  // The program's file stands in the page's folder.
  std::string ProgramFile() override { return std::string(ProgramFolder()) + "/whirlix"; }

  std::unique_ptr<TWindowBackend> NewWindow(TWindowEvents& events) override { return NewWebWindow(events); }
  // A modal dialog, its lines ended the page's way; one shown while another is open waits its turn.
  void ShowMessageBox(const std::string& title, const std::string& text) override {
    WebPage_ShowMessage(title.c_str(), text.c_str());
  }
  // The plain light scheme the program was made for.
  TColor SystemColor(int index) override { return PlainSchemeColor(index); }
  std::unique_ptr<TTimerClock> NewTimerClock(std::function<void()> onTick) override {
    return std::make_unique<TWebClock>(std::move(onTick));
  }

  TTextMask RenderText(std::string_view text, int32_t pixels) override {
    const std::string str(text);
    const int32_t size = WebPage_MeasureText(str.c_str(), pixels);
    TTextMask mask{size >> 16, size & 0xFFFF, {}};
    if (mask.Width <= 0 || mask.Height <= 0) return {};
    mask.Ink.resize(static_cast<size_t>(mask.Width) * static_cast<size_t>(mask.Height));
    WebPage_RenderText(str.c_str(), pixels, mask.Width, mask.Height, mask.Ink.data());
    return mask;
  }

  // The file is offered to the user as a download of its name without a folder, which the browser
  // puts in the user's downloads; the page's own files are never written.
  void SaveFile(const std::string& fileName, const std::vector<uint8_t>& bytes, bool) override {
    if (bytes.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
      throw EFCreateError(fileName, "File too large");
    const std::string name = fileName.substr(fileName.find_last_of("/\\") + 1);
    if (char* refusal = WebPage_Download(name.c_str(), bytes.data(), static_cast<int32_t>(bytes.size()))) {
      const std::string reason = refusal;
      std::free(refusal);
      throw EFCreateError(fileName, "The browser did not take the download: " + reason);
    }
  }

  std::unique_ptr<TOffscreenPicture> NewOffscreenPicture(int32_t width, int32_t height, double ratio) override {
    return NewPixelOffscreenPicture(width, height, ratio);
  }

  // The browser makes the PNG and takes it later: a refusal then is said by the page itself.
  std::string CopyToClipboard(const TBitmapPixels& picture) override {
    const int32_t width = picture.Width, height = picture.Height;
    if (width <= 0 || height <= 0) return "there is no picture to copy";
    std::vector<uint32_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height));
    uint32_t* out = rgba.data();
    for (int32_t y = 0; y < height; ++y) {
      const uint32_t* row = BitmapPixelsRow(picture, y);
      for (int32_t x = 0; x < width; ++x) {
        // 0x??RRGGBB to the canvas's bytes: red, green, blue, alpha.
        const uint32_t pixel = row[x];
        *out++ = 0xFF000000u | ((pixel & 0xFFu) << 16) | (pixel & 0xFF00u) | ((pixel >> 16) & 0xFFu);
      }
    }
    if (char* refusal = WebPage_CopyPicture(rgba.data(), width, height)) {
      const std::string reason = refusal;
      std::free(refusal);
      return reason;
    }
    return "";
  }
};

}  // namespace

TBackend& PlatformBackend() {
  static TWebBackend backend;
  return backend;
}

// A download leaves no file of ours behind.
void RemoveUnfinishedSave() {}
