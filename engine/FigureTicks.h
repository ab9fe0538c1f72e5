// The figure run tick by tick as whirlix-record runs it, and the line each tick adds to its trace.
// Before a tick the characters typed for it are handled; the tick then draws a frame unless the
// animation is paused, when the picture and the traced points stay as they were.
#pragma once

#include "Figure.h"

#include <cstdint>
#include <map>
#include <string>

class TFigureTicks {
public:
  // Starts the figure's animation, as the program starts, the random generator from its start
  // state. keys: characters typed before the tick of the given number (0 is before the first).
  TFigureTicks(TFigure& figure, std::map<int32_t, std::string> keys);
  TFigureTicks(const TFigureTicks&) = delete;
  TFigureTicks& operator=(const TFigureTicks&) = delete;

  // Tick n, the ticks numbered from 0 in order.
  void Tick(int32_t n);
  // "n angle x,y x,y ...": the tick's number, the spin angle with 21 significant digits, and the
  // screen points of the labels of the last frame drawn, in drawing order.
  std::string TraceLine(int32_t n) const;

private:
  TFigure& FFigure;
  std::map<int32_t, std::string> FKeys;
  std::string FPoints;
};
