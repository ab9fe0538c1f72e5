#include "TouchGestures.h"

#include "Application.h"
#include "Backend.h"

#include <cmath>
#include <iterator>

TTouchGestures::TTouchGestures() = default;

TTouchGestures::~TTouchGestures() { StopHold(); }

void TTouchGestures::StopHold() {
  if (FHold) FHold->Stop();
}

double TTouchGestures::Spread() const {
  if (FFingers.size() < 2) return 0;
  const TFinger& a = FFingers.begin()->second;
  const TFinger& b = std::next(FFingers.begin())->second;
  return std::hypot(a.X - b.X, a.Y - b.Y);
}

void TTouchGestures::Touch(TTouchPhase phase, int32_t id, double x, double y) {
  switch (phase) {
    case TTouchPhase::Pressed: {
      // A finger the platform never reported lifted (a modal box took the lift, say) is gone.
      if (FFingers.contains(id)) FFingers.clear();
      const bool first = FFingers.empty();
      FFingers[id] = TFinger{x, y, x, y};
      if (first) {
        FTapCandidate = true;
        FDragging = false;
        if (!FHold) FHold = Backend().NewTimerClock([this] { HoldElapsed(); });
        FHold->Stop();
        FHold->Start(kLongPressMs);
      } else {
        // Two fingers: a pinch, neither a tap nor a long press nor a drag any more.
        FTapCandidate = false;
        FDragging = false;
        StopHold();
        FSpread = Spread();
      }
      break;
    }
    case TTouchPhase::Moved: {
      const auto found = FFingers.find(id);
      if (found == FFingers.end()) return;
      TFinger& finger = found->second;
      const double lastX = finger.X, lastY = finger.Y;
      finger.X = x;
      finger.Y = y;
      if (FFingers.size() >= 2) {
        const double spread = Spread();
        if (FSpread > 0 && spread > 0 && spread != FSpread && OnPinch) Guarded([&] { OnPinch(spread / FSpread); });
        FSpread = spread;
        return;
      }
      if (!FDragging) {
        if (std::hypot(x - finger.StartX, y - finger.StartY) <= kTapDistance) return;
        // Far enough: a drag from where the finger first touched.
        FDragging = true;
        FTapCandidate = false;
        StopHold();
        if (OnDrag) Guarded([&] { OnDrag(TMotion{x - finger.StartX, y - finger.StartY}); });
        return;
      }
      if (OnDrag) Guarded([&] { OnDrag(TMotion{x - lastX, y - lastY}); });
      break;
    }
    case TTouchPhase::Released: {
      if (!FFingers.erase(id)) return;
      if (!FFingers.empty()) {
        // The finger left goes on as a drag from where it is, not from where it first touched.
        FSpread = 0;
        FDragging = true;
        return;
      }
      StopHold();
      const bool tap = FTapCandidate;
      FTapCandidate = false;
      FDragging = false;
      if (tap && OnTap) Guarded([this] { OnTap(); });
      break;
    }
    case TTouchPhase::Cancelled:
      FFingers.clear();
      FTapCandidate = false;
      FDragging = false;
      StopHold();
      break;
  }
}

void TTouchGestures::HoldElapsed() {
  StopHold();
  if (FFingers.size() != 1 || !FTapCandidate) return;
  FTapCandidate = false;  // the lift that follows is no tap
  if (OnLongPress) Guarded([this] { OnLongPress(); });
}
