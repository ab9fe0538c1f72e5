// Fuzzing the figure's state as text (the page's address, --state): the input is the text. What
// must hold for any of them:
//   - the answer is either a state or a message, never both and never neither;
//   - a message is one line beginning "not a state of the figure: ", no longer than the fixed
//     words and what it quotes (at most the text once, written out);
//   - a state has every field within its range, and its own text reads back to the very same
//     state, in at most the longest text a state may have.
#include "FigureState.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

constexpr size_t kMessageWords = 200;

bool InRange(const TFigureState& s) {
  for (const int32_t w : {s.Red, s.Green, s.Blue, s.White})
    if (w < -kMaxStateWeight || w > kMaxStateWeight) return false;
  return s.Mode >= 0 && s.Mode <= 3 && s.ColorSet >= 0 && s.ColorSet <= 2 && s.ViewY >= -180.0L &&
         s.ViewY < 180.0L && s.ViewX >= -180.0L && s.ViewX < 180.0L && s.Zoom >= 0.25L && s.Zoom <= 4.0L &&
         s.Angle >= 0.0L && s.Angle < 1080.0L && s.Ticks >= 0 && s.Ticks <= kMaxStateTicks;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const TParsedFigureState parsed = ParseFigureState(text);
  if (parsed.State.has_value() == !parsed.Error.empty()) std::abort();
  if (!parsed.State) {
    if (parsed.Error.rfind("not a state of the figure: ", 0) != 0) std::abort();
    if (parsed.Error.find('\n') != std::string::npos || parsed.Error.find('\r') != std::string::npos) std::abort();
    if (parsed.Error.size() > kMessageWords + 4 * std::min(size, kMaxStateLength)) std::abort();
    return 0;
  }
  if (!InRange(*parsed.State)) std::abort();
  const std::string again = FormatFigureState(*parsed.State);
  if (again.size() > kMaxStateLength) std::abort();
  const TParsedFigureState back = ParseFigureState(again);
  if (!back.State || !(*back.State == *parsed.State)) std::abort();
  return 0;
}
