// The timer's clock over the system's thread timers: SetTimer without a window, whose WM_TIMER
// the message loop hands to TimerProc, which finds the clock by the timer's id.
#include "Timer.h"

#include <windows.h>

#include <map>
#include <utility>

namespace {

class TWinClock;

std::map<UINT_PTR, TWinClock*>& Running() {
  static std::map<UINT_PTR, TWinClock*> clocks;
  return clocks;
}

class TWinClock : public TTimerClock {
public:
  explicit TWinClock(std::function<void()> onTick) : FOnTick(std::move(onTick)) {}
  ~TWinClock() override { Stop(); }

  void Start(uint32_t ms) override {
    Stop();
    FId = SetTimer(nullptr, 0, ms, &TWinClock::TimerProc);
    if (FId != 0) Running()[FId] = this;
  }
  void Stop() override {
    if (FId == 0) return;
    KillTimer(nullptr, FId);
    Running().erase(FId);
    FId = 0;
  }

private:
  static void CALLBACK TimerProc(HWND, UINT, UINT_PTR id, DWORD) {
    const auto found = Running().find(id);
    if (found != Running().end()) found->second->FOnTick();
  }

  std::function<void()> FOnTick;
  UINT_PTR FId = 0;
};

}  // namespace

std::unique_ptr<TTimerClock> NewTimerClock(std::function<void()> onTick) {
  return std::make_unique<TWinClock>(std::move(onTick));
}
