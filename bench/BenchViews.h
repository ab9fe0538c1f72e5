// For the frame benchmarks: the window and a 403x403 drawing surface as the engine sees them.
#pragma once

#include "Controls.h"

class TBenchForm : public TForm {
public:
  TColor Color() const override { return clBtnFace; }
  bool DoubleBuffered() const override { return false; }
  void SetDoubleBuffered(bool) override {}
  TComponent* AsComponent() override { return &FOwner; }
  TComponent FOwner{nullptr};
};

class TBenchControl : public TControl {
public:
  static constexpr int32_t kSide = 403;
  int32_t ClientWidth() const override { return kSide; }
  int32_t ClientHeight() const override { return kSide; }
};
