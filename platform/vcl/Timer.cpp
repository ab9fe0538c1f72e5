/*
 * Keeps a timer's rules on top of a clock that only starts, stops and ticks: the setters store a
 * value and UpdateTimer restarts the clock from all of them.
 */
#include "Timer.h"

#include "Application.h"
#include "Backend.h"

#include <utility>

namespace {

class TStillClock final : public TTimerClock {
public:
  using TTimerClock::TTimerClock;
  void Start(uint32_t) override {}
  void Stop() override {}
};

}  // namespace

std::unique_ptr<TTimerClock> NewStillClock(std::function<void()> onTick) {
  return std::make_unique<TStillClock>(std::move(onTick));
}

TTimer::TTimer(TComponent* owner, const TClockFactory& newClock) : TComponent(owner) {
  std::function<void()> onTick = [this] {
    if (FOnTimer) Guarded([this] { FOnTimer(this); });
  };
  FClock = newClock ? newClock(std::move(onTick)) : Backend().NewTimerClock(std::move(onTick));
}

TTimer::~TTimer() { FClock->Stop(); }

void TTimer::SetEnabled(bool enabled) {
  // Setting the same value again leaves the running interval undisturbed.
  if (enabled == FEnabled) return;
  FEnabled = enabled;
  UpdateTimer();
}

void TTimer::SetInterval(uint32_t ms) {
  if (ms == FInterval) return;
  FInterval = ms;
  UpdateTimer();
}

// Unlike the other setters it compares nothing, so each call restarts the interval.
void TTimer::SetOnTimer(TNotifyEvent handler) {
  FOnTimer = std::move(handler);
  UpdateTimer();
}

// Runs only when there is something to run; a restart always begins a whole new interval.
void TTimer::UpdateTimer() {
  FClock->Stop();
  // An interval of 0 keeps the clock stopped.
  if (FEnabled && FInterval != 0 && FOnTimer) FClock->Start(FInterval);
}
