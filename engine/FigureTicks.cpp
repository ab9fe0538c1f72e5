#include "FigureTicks.h"

#include "ExtendedText.h"
#include "Random.h"

#include <utility>

TFigureTicks::TFigureTicks(TFigure& figure, std::map<int32_t, std::string> keys)
    : FFigure(figure), FKeys(std::move(keys)) {
  // Every run starts from the random generator's start, as the program does: a recording made
  // again in the same process (with more room for its GIF) gives the same frames.
  RandomRestart();
  FFigure.Engine().Timer()->SetEnabled(true);  // running; it never ticks by itself here
  FFigure.OnLabel = [this](int32_t x, int32_t y) { FPoints += ' ' + std::to_string(x) + ',' + std::to_string(y); };
}

void TFigureTicks::Tick(int32_t n) {
  TTetra& engine = FFigure.Engine();
  if (const auto keys = FKeys.find(n); keys != FKeys.end())
    for (const char c : keys->second) engine.KeyCommand(c);
  // Paused from the start, the picture stays as the window first shows it, with nothing drawn yet.
  if (engine.Timer()->Enabled()) {
    FPoints.clear();
    FFigure.DrawFrame();
  }
}

std::string TFigureTicks::TraceLine(int32_t n) const {
  return std::to_string(n) + ' ' + ExtendedToText(FFigure.Engine().Angle(), 21) + FPoints;
}
