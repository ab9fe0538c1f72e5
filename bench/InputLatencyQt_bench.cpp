// From an input event to the picture on Linux: the real window, and events handed to it as the
// platform hands them (a typed "m", an arrow key, a move of a held drag), paused and running.
// For each event three times from the moment it is handed over: the redraw done (paused, inside
// the event's handling; running, a typed command waits for the next tick), the picture in the
// window's buffer and flushed to the X server (the queued ShowChanges done), and the X server done
// with it (a round trip after that flush). Median, 10th and 90th percentile and the largest, in
// microseconds. Run it on the xcb platform, under Xvfb for instance:
//   xvfb-run -a -s '-screen 0 2048x1536x24' build/bin/InputLatencyQt_bench [EVENTS]
// (QT_SCALE_FACTOR=2 in front for a screen of scale 2). Timings, never asserted anywhere.
#include "fmDrawTest.h"

#include "Dialogs.h"
#include "Forms.h"
#include "QtWidgets.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <xcb/xcb.h>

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

// Watches the drawing element: each queued showing of its changes is timed, and followed by a round
// trip to the X server, which then has handled every request the showing made. A paint of the
// element (the slower way, when the changes could not go straight to the window's buffer) is
// counted.
class TShowWatch : public QObject {
public:
  explicit TShowWatch(xcb_connection_t* connection) : FConnection(connection) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++Paints;
    if (event->type() != QEvent::MetaCall) return false;
    const TClock::time_point start = TClock::now();
    watched->event(event);  // the showing itself
    const TClock::time_point shown = TClock::now();
    if (FConnection != nullptr)
      std::free(xcb_get_input_focus_reply(FConnection, xcb_get_input_focus(FConnection), nullptr));
    const TClock::time_point onServer = TClock::now();
    if (Armed && Frames() > AfterFrame) {
      Armed = false;
      Start = start;
      Shown = shown;
      OnServer = onServer;
      if (FWaiting) FWaiting->quit();
    }
    return true;
  }

  // Runs the loop until an armed showing has been timed (at most a second).
  bool WaitForShowing() {
    if (!Armed) return true;
    QEventLoop loop;
    FWaiting = &loop;
    QTimer::singleShot(1000, &loop, &QEventLoop::quit);
    loop.exec();
    FWaiting = nullptr;
    return !Armed;
  }

  // The next showing of a frame drawn after AfterFrame (Frames() counts them) is timed: one the
  // event drew at once, or, running, the next tick's for a typed command.
  bool Armed = false;
  int64_t AfterFrame = 0;
  std::function<int64_t()> Frames;
  TClock::time_point Start, Shown, OnServer;
  int Paints = 0;

private:
  xcb_connection_t* FConnection;
  QEventLoop* FWaiting = nullptr;
};

struct TSeries {
  std::vector<double> Redrawn, Shown, OnServer;
};

double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[static_cast<size_t>(p * static_cast<double>(values.size() - 1) + 0.5)];
}

void Report(const std::string& name, const TSeries& s) {
  const auto line = [&](const char* what, const std::vector<double>& v) {
    std::printf("%-22s %-10s %8.0f %8.0f %8.0f %8.0f\n", name.c_str(), what, Percentile(v, 0.5), Percentile(v, 0.1),
                Percentile(v, 0.9), Percentile(v, 1.0));
  };
  line("redrawn", s.Redrawn);
  line("shown", s.Shown);
  line("on server", s.OnServer);
}

// Runs the loop for a while, so a running figure's ticks come and go between the events.
void RunFor(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

}  // namespace

int main(int argc, char** argv) {
  const int events = argc > 1 ? std::max(10, std::atoi(argv[1])) : 200;
  TApplicationHost app(argc, argv);
  app.SetTitle("Whirlix");
  std::vector<std::string> messages;
  SetShowMessageHandler([&](const std::string& text) { messages.push_back(text); });
  CreateForm(fmWhirlix);
  QWidget* window = WidgetOf(*fmWhirlix);
  window->show();
  if (!QTest::qWaitForWindowExposed(window)) {
    std::fprintf(stderr, "the window never showed\n");
    return 1;
  }
  window->activateWindow();
  window->setFocus();
  RunFor(1000);  // the first frames, the fonts

  xcb_connection_t* connection = nullptr;
  if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) connection = x11->connection();
  QWidget* drawing = WidgetOf(*fmWhirlix->TetraBox);
  TShowWatch watch(connection);
  watch.Frames = [] { return fmWhirlix->Engine()->FramesDrawn(); };
  drawing->installEventFilter(&watch);
  QWindow* handle = window->windowHandle();
  TTetra& engine = *fmWhirlix->Engine();

  const auto key = [&](Qt::Key k, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
    QCoreApplication::sendEvent(handle, &press);
    QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier, text);
    QCoreApplication::sendEvent(handle, &release);
  };
  const QPointF centre(window->width() / 2.0, window->height() / 2.0);
  int moves = 0;
  const auto move = [&] {
    // Back and forth by 12 pixels: every move is a drag's.
    const QPointF at = centre + QPointF((moves++ % 2) != 0 ? 12 : 0, 0);
    QMouseEvent event(QEvent::MouseMove, at, handle->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(handle, &event);
  };
  int arrows = 0;
  const struct {
    const char* Name;
    std::function<void()> Send;
    bool Drag;
  } kinds[] = {
      {"typed m", [&] { key(Qt::Key_M, QStringLiteral("m")); }, false},
      {"arrow", [&] { key((arrows++ % 2) != 0 ? Qt::Key_Left : Qt::Key_Right, QString()); }, false},
      {"drag move", move, true},
  };

  std::printf("platform %s, scale %.2f, %dx%d, %d events each; microseconds from the event handed to the window\n",
              qPrintable(QGuiApplication::platformName()), drawing->devicePixelRatioF(), window->width(),
              window->height(), events);
  std::printf("%-22s %-10s %8s %8s %8s %8s\n", "event", "until", "median", "p10", "p90", "max");
  std::mt19937 gaps(20261231);  // a fixed start: the same gaps every run
  for (const bool paused : {true, false}) {
    for (const auto& kind : kinds) {
      if (engine.Paused() != paused) QTest::mouseClick(handle, Qt::LeftButton, {}, centre.toPoint());
      if (kind.Drag) {
        QTest::mousePress(handle, Qt::LeftButton, {}, centre.toPoint());
        QTest::mouseMove(handle, (centre + QPointF(12, 0)).toPoint());
      }
      RunFor(200);
      TSeries series;
      int missed = 0;
      for (int i = 0; i < events; ++i) {
        // Between 20 and 60 ms apart: running, the events fall anywhere between two ticks.
        RunFor(20 + static_cast<int>(gaps() % 41));
        const int64_t frames = engine.FramesDrawn();
        watch.AfterFrame = frames;
        watch.Armed = true;
        const TClock::time_point handed = TClock::now();
        kind.Send();
        TClock::time_point redrawn = TClock::now();
        // Running, a typed command shows with the next frame: the tick draws it, then shows it.
        const bool drawnAtOnce = engine.FramesDrawn() > frames;
        if (!watch.WaitForShowing()) {
          ++missed;
          continue;
        }
        if (!drawnAtOnce) redrawn = watch.Start;  // the tick's frame was drawn just before it was shown
        series.Redrawn.push_back(Microseconds(handed, redrawn));
        series.Shown.push_back(Microseconds(handed, watch.Shown));
        series.OnServer.push_back(Microseconds(handed, watch.OnServer));
      }
      if (kind.Drag) QTest::mouseRelease(handle, Qt::LeftButton, {}, centre.toPoint());
      Report(std::string(paused ? "paused, " : "running, ") + kind.Name, series);
      if (missed > 0) std::printf("  (%d events showed nothing within a second)\n", missed);
    }
  }
  std::printf("paints of the drawing meanwhile (the slower way): %d; messages: %zu\n", watch.Paints, messages.size());
  drawing->removeEventFilter(&watch);
  delete fmWhirlix;
  fmWhirlix = nullptr;
  return 0;
}
