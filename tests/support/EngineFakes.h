// Small stand-ins for the window and the drawing control, as the engine sees them.
#pragma once

#include "Controls.h"

// Answers the engine from plain public fields that a test sets beforehand, and counts the calls
// that come back, so that a test can check them afterwards.
class TFakeForm : public TForm {
public:
  TColor Color() const override { return FColor; }
  bool DoubleBuffered() const override { return FDoubleBuffered; }
  void SetDoubleBuffered(bool on) override {
    FDoubleBuffered = on;
    // Counts calls, not changes: setting the value already held counts too.
    ++FSwitches;
  }
  TComponent* AsComponent() override { return &FOwner; }

  TColor FColor = clBtnFace;
  bool FDoubleBuffered = false;
  int FSwitches = 0;
  TComponent FOwner{nullptr};
};

class TFakeControl : public TControl {
public:
  TFakeControl(int32_t width, int32_t height) : FWidth(width), FHeight(height) {}
  int32_t ClientWidth() const override { return FWidth; }
  int32_t ClientHeight() const override { return FHeight; }
  void FitPicture() override { ++FFits; }

  int32_t FWidth;
  int32_t FHeight;
  int FFits = 0;
};
