// The figure without any window: the engine drawing on a canvas it is given, as a drawing surface
// of the given size in the window's colour would show it. The engine's timer is left off, so
// frames come only when asked for. For tools, tests and benchmarks, over any platform's canvas.
#pragma once

#include "DrawTetra.h"

#include <functional>
#include <memory>

class TFigure {
public:
  TFigure(TCanvas& canvas, int32_t width, int32_t height);
  ~TFigure();
  TFigure(const TFigure&) = delete;
  TFigure& operator=(const TFigure&) = delete;

  TTetra& Engine() { return *FTetra; }
  // The figure's own random numbers, from the program's start state: a figure never takes numbers
  // from the program's sequence, so it may be drawn beside the window, on a thread of its own.
  TRandomGenerator& RandomNumbers() { return FRandom; }
  // One frame, as a tick draws it.
  void DrawFrame() { FTetra->DrawFrame(); }

  // Told the screen point of every vertex label as it is drawn, in drawing order.
  std::function<void(int32_t x, int32_t y)> OnLabel;

private:
  class TWindowView;
  class TSurfaceView;
  class TLabelWatch;

  TRandomGenerator FRandom;
  std::unique_ptr<TLabelWatch> FWatch;
  std::unique_ptr<TWindowView> FWindow;
  std::unique_ptr<TSurfaceView> FSurface;
  std::unique_ptr<TTetra> FTetra;
};
