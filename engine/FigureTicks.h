// The figure run tick by tick as whirlix-record runs it, and the line each tick adds to its trace.
// Before a tick what was asked for it is done, in order: characters typed, the view or the zoom
// set. The tick then draws a frame unless the animation is paused. Paused, the spin stays where it
// is, but every change is drawn at once as the window draws it: the frame shown is drawn again,
// with no spin step and no random number, so the spin goes on after a resume exactly as it would
// have without the change.
#pragma once

#include "FigureState.h"

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

class TFigure;

// The view the figure starts in: degrees about Y, then about X, and the zoom (TTetra::SetView,
// SetZoom).
struct TFigureView {
  long double Y = 0.0L;
  long double X = 0.0L;
  long double Zoom = 1.0L;
  bool operator==(const TFigureView&) const = default;
};

// The view set before a tick, as the window's arrows, drags and Home set it.
struct TViewInput {
  long double Y = 0.0L;
  long double X = 0.0L;
  bool operator==(const TViewInput&) const = default;
};

// The zoom set before a tick, as the window's wheel and Page Up and Down set it.
struct TZoomInput {
  long double Zoom = 1.0L;
  bool operator==(const TZoomInput&) const = default;
};

// One thing done before a tick: characters typed (each a command, TTetra::KeyCommand), the view
// set or the zoom set.
using TTickInput = std::variant<std::string, TViewInput, TZoomInput>;
// What is done before the tick of the given number (0 is before the first), in order.
using TTickInputs = std::map<int32_t, std::vector<TTickInput>>;

class TFigureTicks {
public:
  // Starts the figure's animation, as the program starts, the random generator from its start
  // state, in the view given. A view other than the engine's own is drawn at once, at the spin's
  // start (so a recording paused from the first tick shows it); the engine's own draws nothing.
  TFigureTicks(TFigure& figure, TTickInputs inputs, const TFigureView& view = {});
  // Starts from the state instead, running whether the state is paused or not: the first tick
  // draws the state's own picture (no spin step), each later one a step further, as the running
  // figure goes on from there.
  TFigureTicks(TFigure& figure, TTickInputs inputs, const TFigureState& start);
  TFigureTicks(const TFigureTicks&) = delete;
  TFigureTicks& operator=(const TFigureTicks&) = delete;

  // Tick n, the ticks numbered from 0 in order.
  void Tick(int32_t n);
  // "n angle x,y x,y ...": the tick's number, the spin angle with 21 significant digits, and the
  // screen points of the labels of the last frame drawn, in drawing order; a frame drawn again
  // while paused is the last frame drawn as much as a tick's.
  std::string TraceLine(int32_t n) const;

private:
  void Do(const TTickInput& input);
  // After a tick: the points of the last frame finished, when it is a new one.
  void KeepLastFrame();

  TFigure& FFigure;
  TTickInputs FInputs;
  bool FFromState = false;
  // The points of the frame being drawn (or drawn last), and its number among the engine's frames.
  std::string FDrawing;
  int64_t FDrawingFrame = -1;
  // The points of the last frame finished, and its number.
  std::string FPoints;
  int64_t FPointsFrame = -1;
};
