// The window's ticks while it records, on Linux: the real window, running, first for a few seconds
// on its own, then through a Ctrl+R recording of the default length, which runs on a thread of its
// own. For each stretch the intervals between frames (median, 90th percentile, largest, in ms),
// and the recording's time from Ctrl+R to whirlix.gif written. Run it on the xcb platform under
// Xvfb, in a scratch folder (it writes whirlix.gif there):
//   xvfb-run -a build/bin/RecordingTicksQt_bench [STATE [WIDTHxHEIGHT]]
// Timings, never asserted anywhere.
#include "fmDrawTest.h"

#include "Dialogs.h"
#include "FigureState.h"
#include "Forms.h"
#include "QtWidgets.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;

double Ms(TClock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The times at which new frames were drawn, sampled every millisecond until done() says so.
std::vector<TClock::time_point> FrameTimes(const std::function<bool()>& done) {
  std::vector<TClock::time_point> times;
  int64_t seen = fmWhirlix->Engine()->FramesDrawn();
  QEventLoop loop;
  QTimer sampler;
  sampler.setTimerType(Qt::PreciseTimer);
  QObject::connect(&sampler, &QTimer::timeout, [&] {
    const int64_t frames = fmWhirlix->Engine()->FramesDrawn();
    if (frames != seen) {
      seen = frames;
      times.push_back(TClock::now());
    }
    if (done()) loop.quit();
  });
  sampler.start(1);
  loop.exec();
  return times;
}

void Report(const char* what, const std::vector<TClock::time_point>& times) {
  std::vector<double> gaps;
  for (size_t i = 1; i < times.size(); ++i) gaps.push_back(Ms(times[i] - times[i - 1]));
  if (gaps.empty()) {
    std::printf("%-22s no frames\n", what);
    return;
  }
  std::sort(gaps.begin(), gaps.end());
  std::printf("%-22s %4zu intervals: median %.1f ms, 90th %.1f ms, largest %.1f ms\n", what, gaps.size(),
              gaps[gaps.size() / 2], gaps[gaps.size() * 9 / 10], gaps.back());
}

}  // namespace

int main(int argc, char** argv) {
  TApplicationHost app(argc, argv);
  app.SetTitle("Whirlix");
  SetShowMessageHandler([](const std::string& text) { std::fprintf(stderr, "box: %s\n", text.c_str()); });
  CreateForm(fmWhirlix);
  if (argc > 1) {
    TFigureState state = *ParseFigureState(argv[1]).State;
    state.Paused = false;  // the ticks are what is measured
    fmWhirlix->Engine()->SetState(state);
  }
  if (argc > 2) {
    int w = 0, h = 0;
    if (std::sscanf(argv[2], "%dx%d", &w, &h) == 2) fmWhirlix->SetClientSize(w, h);
  }
  WidgetOf(*fmWhirlix)->show();
  const TClock::time_point shown = TClock::now();
  Report("running alone", FrameTimes([&] { return TClock::now() - shown > std::chrono::seconds(5); }));
  const TClock::time_point start = TClock::now();
  fmWhirlix->StartRecording();
  const std::vector<TClock::time_point> during = FrameTimes([] { return !fmWhirlix->Recording(); });
  const double took = Ms(TClock::now() - start);
  Report("while recording", during);
  std::printf("%-22s %.0f ms (the window's %dx%d pixels)\n", "the recording took", took,
              fmWhirlix->TetraBox->ClientWidth(), fmWhirlix->TetraBox->ClientHeight());
  return 0;
}
