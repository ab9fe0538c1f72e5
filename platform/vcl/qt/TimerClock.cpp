// The timer's clock over Qt's precise timer, in the thread's event loop.
#include "Timer.h"

#include <QTimer>

#include <utility>

namespace {

class TQtClock : public TTimerClock {
public:
  explicit TQtClock(std::function<void()> onTick) {
    FTimer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&FTimer, &QTimer::timeout, std::move(onTick));
  }
  void Start(uint32_t ms) override { FTimer.start(static_cast<int>(ms)); }
  void Stop() override { FTimer.stop(); }

private:
  QTimer FTimer;
};

}  // namespace

std::unique_ptr<TTimerClock> NewTimerClock(std::function<void()> onTick) {
  return std::make_unique<TQtClock>(std::move(onTick));
}
