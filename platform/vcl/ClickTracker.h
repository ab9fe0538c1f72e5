// The click rule of every control, for each backend's mouse events: a click is a left press and
// release over the control; the second press of a double click is a press too, but it makes no
// second click. A press that moves more than a few logical pixels before its release is a drag
// instead: the motion goes to whoever drags, from the press on, and the release makes no click.
#pragma once

#include <cmath>

// Motion of the pointer held down, in logical pixels.
struct TMotion {
  double Dx = 0;
  double Dy = 0;
};

class TClickTracker {
public:
  // Farther than this from the press, in logical pixels, the press is a drag.
  static constexpr double kDragDistance = 4;

  // A press of the left button at (x, y); doubleClick when it is the second press of a double click.
  void LeftDown(bool doubleClick, double x = 0, double y = 0) {
    FPressed = !doubleClick;
    FHeld = true;
    FDragging = false;
    FX = x;
    FY = y;
  }
  // The mouse moved to (x, y). While a drag goes on, the motion since the last report (the first
  // report from the press point); else nothing moves (zero motion).
  TMotion Moved(double x, double y) {
    if (!FHeld) return {};
    if (!FDragging) {
      if (std::hypot(x - FX, y - FY) <= kDragDistance) return {};
      FDragging = true;
      FPressed = false;
    }
    const TMotion motion{x - FX, y - FY};
    FX = x;
    FY = y;
    return motion;
  }
  // The release of the left button, over the control or not: whether it makes a click.
  bool LeftUp(bool overControl) {
    const bool click = FPressed && overControl;
    FPressed = false;
    FHeld = false;
    FDragging = false;
    return click;
  }
  bool Dragging() const { return FDragging; }

private:
  bool FPressed = false;
  bool FHeld = false;
  bool FDragging = false;
  double FX = 0;
  double FY = 0;
};
