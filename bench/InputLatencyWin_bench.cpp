// From an input message to the picture on Windows: the program's real window, and messages sent to
// it as the system sends them (a typed "m" as WM_CHAR, an arrow's WM_KEYDOWN, a WM_MOUSEMOVE of a
// held drag), paused and running. For each message two times from the moment it is sent: the
// redraw done (inside the message's handling, as every change of the view is drawn at once and,
// paused, every command too; running, a typed command waits for the next tick, which draws it
// and may paint it as it handles the waiting messages) and the picture presented (the window's
// WM_PAINT done, UpdateWindow called after it). Median, 10th and 90th percentile and the largest,
// in microseconds. Run it under Wine on an X display, for instance:
//   scripts/wine-run.sh build-win64/bin/InputLatencyWin_bench.exe [MESSAGES]
// Timings, never asserted anywhere.
#include "fmDrawTest.h"

#include "Dialogs.h"
#include "Forms.h"
#include "Win32Window.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;

double Microseconds(TClock::time_point from, TClock::time_point to) {
  return std::chrono::duration<double, std::micro>(to - from).count();
}

// Handles the waiting messages, and waits for more, for ms milliseconds or until done says so
// (asked after each message); whether done said so.
bool PumpFor(int ms, const std::function<bool()>& done = {}) {
  const TClock::time_point until = TClock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
      if (done && done()) return true;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - TClock::now()).count();
    if (left <= 0) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(left), QS_ALLINPUT);
  }
}

double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[static_cast<size_t>(p * static_cast<double>(values.size() - 1) + 0.5)];
}

struct TSeries {
  std::vector<double> Redrawn, Presented;
};

void Report(const std::string& name, const TSeries& s) {
  const auto line = [&](const char* what, const std::vector<double>& v) {
    std::printf("%-22s %-10s %8.0f %8.0f %8.0f %8.0f\n", name.c_str(), what, Percentile(v, 0.5), Percentile(v, 0.1),
                Percentile(v, 0.9), Percentile(v, 1.0));
  };
  line("redrawn", s.Redrawn);
  line("presented", s.Presented);
}

}  // namespace

int main(int argc, char** argv) {
  const int events = argc > 1 ? std::max(10, std::atoi(argv[1])) : 200;
  TApplicationHost app(argc, argv);
  app.SetTitle("Whirlix");
  std::vector<std::string> messages;
  SetShowMessageHandler([&](const std::string& text) { messages.push_back(text); });
  CreateForm(fmWhirlix);
  fmWhirlix->Show();
  const HWND window = WindowHandle(*fmWhirlix);
  SetForegroundWindow(window);
  PumpFor(1000);  // the first frames, the fonts
  TTetra& engine = *fmWhirlix->Engine();

  RECT client{};
  GetClientRect(window, &client);
  const int cx = client.right / 2, cy = client.bottom / 3;
  const auto send = [&](UINT message, WPARAM wParam, LPARAM lParam) { SendMessageW(window, message, wParam, lParam); };
  int arrows = 0, moves = 0;
  const struct {
    const char* Name;
    std::function<void()> Send;
    bool Drag;
  } kinds[] = {
      {"typed m", [&] { send(WM_CHAR, 'm', 1); }, false},
      {"arrow", [&] { send(WM_KEYDOWN, (arrows++ % 2) != 0 ? VK_LEFT : VK_RIGHT, 1); }, false},
      // Back and forth by 12 pixels: every move is a drag's.
      {"drag move", [&] { send(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(cx + ((moves++ % 2) != 0 ? 12 : 0), cy)); }, true},
  };
  const auto click = [&] {
    send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(cx, cy));
    send(WM_LBUTTONUP, 0, MAKELPARAM(cx, cy));
  };

  std::printf("%ldx%ld client area, %d messages each; microseconds from the message sent to the window\n", client.right,
              client.bottom, events);
  std::printf("%-22s %-10s %8s %8s %8s %8s\n", "message", "until", "median", "p10", "p90", "max");
  std::mt19937 gaps(20261231);  // a fixed start: the same gaps every run
  for (const bool paused : {true, false}) {
    for (const auto& kind : kinds) {
      if (engine.Paused() != paused) click();
      if (kind.Drag) {
        send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(cx, cy));
        send(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(cx + 12, cy));  // past the drag distance: a drag
        moves = 0;  // the first move goes back from there
      }
      PumpFor(200);
      TSeries series;
      int missed = 0;
      for (int i = 0; i < events; ++i) {
        // Between 20 and 60 ms apart: running, the messages fall anywhere between two ticks.
        PumpFor(20 + static_cast<int>(gaps() % 41));
        const int64_t frames = engine.FramesDrawn();
        const TClock::time_point sent = TClock::now();
        kind.Send();
        TClock::time_point redrawn = TClock::now();
        // Running, the change shows with the next frame: the tick draws it (and may paint it,
        // as it handles the waiting messages before it ends).
        if (engine.FramesDrawn() == frames) {
          if (!PumpFor(1000, [&] { return engine.FramesDrawn() > frames; })) {
            ++missed;
            continue;
          }
          redrawn = TClock::now();
        }
        UpdateWindow(window);
        GdiFlush();
        const TClock::time_point presented = TClock::now();
        series.Redrawn.push_back(Microseconds(sent, redrawn));
        series.Presented.push_back(Microseconds(sent, presented));
      }
      if (kind.Drag) send(WM_LBUTTONUP, 0, MAKELPARAM(cx, cy));
      Report(std::string(paused ? "paused, " : "running, ") + kind.Name, series);
      if (missed > 0) std::printf("  (%d messages drew nothing within a second)\n", missed);
    }
  }
  std::printf("messages shown meanwhile: %zu\n", messages.size());
  delete fmWhirlix;
  fmWhirlix = nullptr;
  return 0;
}
