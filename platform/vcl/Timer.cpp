#include "Timer.h"

#include "Application.h"
#include "Backend.h"

#include <utility>

TTimer::TTimer(TComponent* owner)
    : TComponent(owner), FClock(Backend().NewTimerClock([this] {
        if (FOnTimer) Guarded([this] { FOnTimer(this); });
      })) {}

TTimer::~TTimer() { FClock->Stop(); }

void TTimer::SetEnabled(bool enabled) {
  if (enabled == FEnabled) return;
  FEnabled = enabled;
  UpdateTimer();
}

void TTimer::SetInterval(uint32_t ms) {
  if (ms == FInterval) return;
  FInterval = ms;
  UpdateTimer();
}

void TTimer::SetOnTimer(TNotifyEvent handler) {
  FOnTimer = std::move(handler);
  UpdateTimer();
}

// Runs only when there is something to run; a restart always begins a whole new interval.
void TTimer::UpdateTimer() {
  FClock->Stop();
  if (FEnabled && FInterval != 0 && FOnTimer) FClock->Start(FInterval);
}
