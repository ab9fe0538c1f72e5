// A recording from the program's real window on Windows, and a copy to the clipboard. The window
// runs (spinning) in this process's message loop; Ctrl+R reaches it as the system types it
// (WM_CHAR 0x12), and the recording of the default pictures runs on its thread beside the window
// until whirlix.gif is written in the current folder (the caption back to the window's own). For
// each size: the recording's time from the key to the file, and the window's ticks meanwhile (the
// times between the frames it drew: median, 10th and 90th percentile, the largest and how many),
// beside its ticks while no recording runs. Then Backend().CopyToClipboard of the window's 403 x
// 403 picture (median of nine runs of ten copies). Run it under Wine on an X display in a
// scratch folder, for instance:
//   scripts/wine-run.sh build-win64/bin/RecordingWin_bench.exe [RECORDINGS]
// Timings, never asserted anywhere.
#include "fmDrawTest.h"

#include "Backend.h"
#include "Dialogs.h"
#include "FigureImage.h"
#include "FigureRecording.h"
#include "Forms.h"
#include "MedianTime.h"
#include "Win32Window.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;

double Milliseconds(TClock::time_point from, TClock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[static_cast<size_t>(p * static_cast<double>(values.size() - 1) + 0.5)];
}

// Handles messages until done says so (asked after each message and each wait) or ms have passed;
// told of every frame the window drew, at the time it saw it.
bool PumpUntil(int ms, const std::function<bool()>& done, const std::function<void(TClock::time_point)>& onFrame) {
  const TClock::time_point until = TClock::now() + std::chrono::milliseconds(ms);
  int64_t frames = fmWhirlix->Engine()->FramesDrawn();
  for (;;) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
      if (const int64_t now = fmWhirlix->Engine()->FramesDrawn(); now != frames) {
        frames = now;
        if (onFrame) onFrame(TClock::now());
      }
      if (done && done()) return true;
    }
    if (done && done()) return true;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - TClock::now()).count();
    if (left <= 0) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(std::min<int64_t>(left, 50)), QS_ALLINPUT);
  }
}

std::string Caption(HWND window) {
  char text[512] = "";
  GetWindowTextA(window, text, sizeof text);
  return text;
}

void ReportTicks(long width, long height, const std::string& what, const std::vector<TClock::time_point>& frames) {
  std::vector<double> gaps;
  for (size_t i = 1; i < frames.size(); ++i) gaps.push_back(Milliseconds(frames[i - 1], frames[i]));
  std::printf("%4ldx%-4ld %-14s ticks %6.1f ms (%5.1f-%5.1f), largest %6.1f, %zu gaps\n", width, height, what.c_str(),
              Percentile(gaps, 0.5), Percentile(gaps, 0.1), Percentile(gaps, 0.9), Percentile(gaps, 1.0), gaps.size());
}

}  // namespace

int main(int argc, char** argv) {
  const int recordings = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  TApplicationHost app(argc, argv);
  app.SetTitle("Whirlix");
  std::vector<std::string> messages;
  SetShowMessageHandler([&](const std::string& text) { messages.push_back(text); });
  CreateForm(fmWhirlix);
  fmWhirlix->Show();
  const HWND window = WindowHandle(*fmWhirlix);
  const std::string caption = Caption(window);
  PumpUntil(1000, {}, {});

  for (const auto& [width, height] : {std::pair{403, 403}, std::pair{1000, 720}}) {
    RECT place{0, 0, width, height};
    AdjustWindowRectEx(&place, static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE)));
    SetWindowPos(window, nullptr, 0, 0, place.right - place.left, place.bottom - place.top, SWP_NOMOVE | SWP_NOZORDER);
    PumpUntil(500, {}, {});
    RECT client{};
    GetClientRect(window, &client);
    std::vector<TClock::time_point> idle;
    PumpUntil(3000, {}, [&](TClock::time_point t) { idle.push_back(t); });
    ReportTicks(client.right, client.bottom, "no recording", idle);
    std::vector<double> took;
    unsigned long bytes = 0;
    for (int r = 0; r < recordings; ++r) {
      DeleteFileA("whirlix.gif");
      std::vector<TClock::time_point> ticks;
      const TClock::time_point start = TClock::now();
      SendMessageW(window, WM_CHAR, 0x12, 0);
      const bool finished = PumpUntil(
          300000, [&] { return Caption(window) == caption; }, [&](TClock::time_point t) { ticks.push_back(t); });
      const TClock::time_point end = TClock::now();
      if (!finished || GetFileAttributesA("whirlix.gif") == INVALID_FILE_ATTRIBUTES || !messages.empty()) {
        std::printf("the recording failed%s%s\n", messages.empty() ? "" : ": ", messages.empty() ? "" : messages[0].c_str());
        return 1;
      }
      took.push_back(Milliseconds(start, end));
      WIN32_FILE_ATTRIBUTE_DATA facts{};
      if (GetFileAttributesExA("whirlix.gif", GetFileExInfoStandard, &facts)) bytes = facts.nFileSizeLow;
      ReportTicks(client.right, client.bottom, "recording " + std::to_string(r + 1), ticks);
      PumpUntil(300, {}, {});
    }
    std::printf("%4ldx%-4ld recording of %d pictures (%lu bytes): %7.0f ms median (%.0f-%.0f) over %d\n", client.right,
                client.bottom, kDefaultRecordPictures, bytes, Percentile(took, 0.5), Percentile(took, 0.0),
                Percentile(took, 1.0), recordings);
  }
  DeleteFileA("whirlix.gif");

  const TBitmapPixels picture = FigurePicture();
  std::string failure;
  const double copy = MedianMicroseconds(10, [&] {
    const std::string answer = Backend().CopyToClipboard(picture);
    if (!answer.empty()) failure = answer;
  });
  if (!failure.empty()) {
    std::printf("the copy failed: %s\n", failure.c_str());
    return 1;
  }
  std::printf("CopyToClipboard of a %dx%d picture: %.0f us median\n", BitmapPixelsWidth(picture),
              BitmapPixelsHeight(picture), copy);
  delete fmWhirlix;
  fmWhirlix = nullptr;
  return 0;
}
