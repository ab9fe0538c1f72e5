// What fingers on a touch screen mean to a control, the same on every platform that reports them
// (Backend.h, TElementEvents::Touch): a tap, one finger dragging, two fingers pinching, and a
// finger held still for half a second (a long press, which swallows the tap its lift would make).
#pragma once

#include "ClickTracker.h"
#include "Timer.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

enum class TTouchPhase;

class TTouchGestures {
public:
  // A finger that moves farther than this (logical pixels) before it lifts makes no tap.
  static constexpr double kTapDistance = 10;
  static constexpr uint32_t kLongPressMs = 500;

  std::function<void()> OnTap;
  std::function<void(TMotion)> OnDrag;
  // The fingers' distance grew by this factor since the last report.
  std::function<void(double)> OnPinch;
  std::function<void()> OnLongPress;

  TTouchGestures();
  ~TTouchGestures();
  TTouchGestures(const TTouchGestures&) = delete;
  TTouchGestures& operator=(const TTouchGestures&) = delete;

  void Touch(TTouchPhase phase, int32_t id, double x, double y);

private:
  struct TFinger {
    double StartX, StartY, X, Y;
  };
  void HoldElapsed();
  void StopHold();
  double Spread() const;

  std::map<int32_t, TFinger> FFingers;
  // Whether the lift of the last finger is still a tap: one finger, never far, no long press.
  bool FTapCandidate = false;
  bool FDragging = false;
  double FSpread = 0;
  // Made on the first touch: a program that is never touched makes no clock.
  std::unique_ptr<TTimerClock> FHold;
};
