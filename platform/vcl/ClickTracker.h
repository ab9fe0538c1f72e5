// The click rule of every control, for each backend's mouse events: a click is a left press and
// release over the control; the second press of a double click is a press too, but it makes no
// second click.
#pragma once

class TClickTracker {
public:
  // A press of the left button; doubleClick when it is the second press of a double click.
  void LeftDown(bool doubleClick) { FPressed = !doubleClick; }
  // The release of the left button, over the control or not: whether it makes a click.
  bool LeftUp(bool overControl) {
    const bool click = FPressed && overControl;
    FPressed = false;
    return click;
  }

private:
  bool FPressed = false;
};
