#include "Timer.h"

#include "Application.h"

#include <utility>

TTimer::TTimer(TComponent* owner) : QObject(owner) {
  FQTimer.setTimerType(Qt::PreciseTimer);
  connect(&FQTimer, &QTimer::timeout, this, [this] {
    if (FOnTimer) Guarded([this] { FOnTimer(this); });
  });
}

TTimer::~TTimer() { FQTimer.stop(); }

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
  FQTimer.stop();
  if (FEnabled && FInterval != 0 && FOnTimer) FQTimer.start(static_cast<int>(FInterval));
}
