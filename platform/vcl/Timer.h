// A timer component: while Enabled it fires OnTimer every Interval milliseconds, on the GUI
// thread, through the message loop. Turning Enabled from off to on starts a fresh interval.
// The system's timer behind it is the backend's (TTimerClock, Backend.h); the rules are kept here.
#pragma once

#include "Controls.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

// What a backend gives a timer: a clock that calls back every interval, through the message loop,
// from Start until Stop. The timer stops it before each start and before it goes.
class TTimerClock {
public:
  explicit TTimerClock(std::function<void()> onTick) : FOnTick(std::move(onTick)) {}
  virtual ~TTimerClock() = default;
  virtual void Start(uint32_t ms) = 0;
  virtual void Stop() = 0;

protected:
  // An interval has passed.
  void Tick() { FOnTick(); }

private:
  std::function<void()> FOnTick;
};

// A clock that never calls back: for timers of figures drawn only when asked, on any thread.
std::unique_ptr<TTimerClock> NewStillClock(std::function<void()> onTick);

class TTimer : public TComponent, public TObject {
public:
  // The owner destroys the timer with itself; a null owner leaves that to the creator. The clock is
  // the backend's unless newClock makes another.
  explicit TTimer(TComponent* owner, const TClockFactory& newClock = {});
  ~TTimer() override;

  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool enabled);
  uint32_t Interval() const { return FInterval; }
  void SetInterval(uint32_t ms);
  void SetOnTimer(TNotifyEvent handler);

private:
  void UpdateTimer();

  std::unique_ptr<TTimerClock> FClock;
  bool FEnabled = true;
  uint32_t FInterval = 1000;
  TNotifyEvent FOnTimer;
};
