// The timer's clock over the browser's timeouts: each tick is timed from the end of the one
// before, as the engine's handler turns its timer off and on again around a frame anyway.
#include "Page.h"
#include "Timer.h"

#include <emscripten/eventloop.h>

#include <memory>
#include <utility>

namespace {

class TPageClock : public TTimerClock {
public:
  explicit TPageClock(std::function<void()> onTick) : FOnTick(std::move(onTick)) {}
  ~TPageClock() override { Stop(); }

  void Start(uint32_t ms) override {
    Stop();
    FInterval = ms;
    FRunning = true;
    Schedule();
  }

  void Stop() override {
    if (FPending) emscripten_clear_timeout(FTimeout);
    FPending = false;
    FRunning = false;
  }

private:
  void Schedule() {
    FTimeout = emscripten_set_timeout(&TPageClock::Fire, FInterval, this);
    FPending = true;
  }

  static void Fire(void* self) {
    auto* clock = static_cast<TPageClock*>(self);
    clock->FPending = false;
    // The handler may stop, restart or end the clock.
    const std::weak_ptr<char> alive = clock->FAlive;
    const double start = WebPage_Now();
    clock->FOnTick();
    WebPage_FrameTime(WebPage_Now() - start);
    if (!alive.expired() && clock->FRunning && !clock->FPending) clock->Schedule();
  }

  std::function<void()> FOnTick;
  std::shared_ptr<char> FAlive = std::make_shared<char>();
  uint32_t FInterval = 0;
  long FTimeout = 0;
  bool FRunning = false;
  bool FPending = false;
};

}  // namespace

std::unique_ptr<TTimerClock> NewTimerClock(std::function<void()> onTick) {
  return std::make_unique<TPageClock>(std::move(onTick));
}
