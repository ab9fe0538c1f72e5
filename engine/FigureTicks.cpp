#include "FigureTicks.h"

#include "ExtendedText.h"
#include "Figure.h"

#include <utility>

TFigureTicks::TFigureTicks(TFigure& figure, TTickInputs inputs, const TFigureView& view)
    : FFigure(figure), FInputs(std::move(inputs)) {
  // Every run starts from the random generator's start, as the program does: a recording made
  // again in the same process (with more room for its GIF) gives the same frames.
  FFigure.RandomNumbers().Restart();
  TTetra& engine = FFigure.Engine();
  engine.Timer()->SetEnabled(true);  // running; it never ticks by itself here
  FPointsFrame = engine.FramesDrawn() - 1;
  // The engine counts a frame once it is finished: a label told while it still counts n belongs
  // to the frame numbered n, and one of a higher number begins the points of a new frame, so
  // those of a frame drawn before it in the same tick are not mixed in.
  FFigure.OnLabel = [this](int32_t x, int32_t y) {
    const int64_t frame = FFigure.Engine().FramesDrawn();
    if (frame != FDrawingFrame) {
      FDrawing.clear();
      FDrawingFrame = frame;
    }
    FDrawing += ' ' + std::to_string(x) + ',' + std::to_string(y);
  };
  // The engine draws every view it is given at once; its own start view is no change, and
  // drawing it would put a picture where a recording paused from the start has none.
  if (view.Y != engine.ViewY() || view.X != engine.ViewX()) engine.SetView(view.Y, view.X);
  if (view.Zoom != engine.Zoom()) engine.SetZoom(view.Zoom);
  KeepLastFrame();
}

TFigureTicks::TFigureTicks(TFigure& figure, TTickInputs inputs, const TFigureState& start)
    : TFigureTicks(figure, std::move(inputs)) {
  FFromState = true;
  TFigureState running = start;
  running.Paused = false;
  FFigure.Engine().SetState(running);  // drawn at once: the first tick's picture
  KeepLastFrame();
}

void TFigureTicks::Do(const TTickInput& input) {
  TTetra& engine = FFigure.Engine();
  if (const auto* keys = std::get_if<std::string>(&input)) {
    // Paused, each command character but the space redraws the frame shown.
    for (const char c : *keys) engine.KeyCommand(c);
  } else if (const auto* view = std::get_if<TViewInput>(&input)) {
    engine.SetView(view->Y, view->X);  // drawn at once, paused or not
  } else if (const auto* zoom = std::get_if<TZoomInput>(&input)) {
    engine.SetZoom(zoom->Zoom);
  }
}

void TFigureTicks::Tick(int32_t n) {
  const auto inputs = FInputs.find(n);
  const bool asked = inputs != FInputs.end() && !inputs->second.empty();
  if (asked)
    for (const TTickInput& input : inputs->second) Do(input);
  // Paused from the start with nothing changed, the picture stays as the window first shows it,
  // with nothing drawn yet.
  // From a state, the first tick shows the state's own picture, drawn when it was set: again only
  // to show what the tick asked for (running, a command waits for the next frame otherwise).
  if (FFromState && n == 0) {
    if (asked) FFigure.Engine().Redraw();
  } else if (!FFigure.Engine().Paused()) {
    FFigure.DrawFrame();
  }
  KeepLastFrame();
}

void TFigureTicks::KeepLastFrame() {
  const int64_t last = FFigure.Engine().FramesDrawn() - 1;
  if (last == FPointsFrame) return;  // nothing drawn since: the points stay
  FPointsFrame = last;
  // A frame that drew no label leaves no points of its own, and none of the one before.
  FPoints = FDrawingFrame == last ? FDrawing : std::string();
}

std::string TFigureTicks::TraceLine(int32_t n) const {
  return std::to_string(n) + ' ' + ExtendedToText(FFigure.Engine().Angle(), 21) + FPoints;
}
