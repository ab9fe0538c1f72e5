// A timer component: while Enabled it fires OnTimer every Interval milliseconds, on the GUI
// thread, through the message loop. Turning Enabled from off to on starts a fresh interval.
#pragma once

#include "Controls.h"

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <functional>

class TTimer : public QObject, public TObject {
  Q_OBJECT
public:

  // The owner destroys the timer with itself; a null owner leaves that to the creator.
  explicit TTimer(TComponent* owner);
  ~TTimer() override;

  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool enabled);
  uint32_t Interval() const { return FInterval; }
  void SetInterval(uint32_t ms);
  void SetOnTimer(TNotifyEvent handler);

private:
  void UpdateTimer();

  QTimer FQTimer;
  bool FEnabled = true;
  uint32_t FInterval = 1000;
  TNotifyEvent FOnTimer;
};
