// Fuzzing the recorder's command line: the input split at its NUL bytes into the arguments after
// the program's name (empty ones among them). What must hold for any of them:
//   - the answer is either options or a message, never both and never neither;
//   - a message is one non-empty line (the program prints it on one line before "(try --help)");
//   - options are within their documented ranges: 1 to 32768 frames, sides of 16 to 4096, a
//     non-empty output name, views of finite degrees up to 100000 either way, zooms from 0.25 to
//     4, and what is done at a tick only before ticks the recording has (0 to frames - 1), no
//     typed text empty and no more things done than arguments given;
//   - nothing the answer holds is out of proportion to the arguments: its texts together are no
//     longer than the input and a fixed amount; the campaign runs this with -malloc_limit_mb and
//     -rss_limit_mb besides, for what is taken on the way.
#include "FuzzInput.h"
#include "RecordOptions.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Room for the fixed words of a message around what it quotes.
constexpr size_t kMessageWords = 200;

std::vector<std::string> Arguments(const uint8_t* data, size_t size) {
  std::vector<std::string> args;
  size_t start = 0;
  for (size_t i = 0; i <= size; ++i) {
    if (i == size || data[i] == 0) {
      args.emplace_back(reinterpret_cast<const char*>(data) + start, i - start);
      start = i + 1;
    }
  }
  return args;
}

UNSTEERED bool GoodDegrees(long double degrees) {
  return std::isfinite(degrees) && std::fabs(degrees) <= kMaxRecordDegrees;
}
UNSTEERED bool GoodZoom(long double zoom) { return zoom >= 0.25L && zoom <= 4.0L; }

UNSTEERED bool HasLineBreak(const std::string& text) {
  return text.find('\n') != std::string::npos || text.find('\r') != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string> args = Arguments(data, size);
  const TParsedOptions parsed = ParseRecordOptions(args);

  FUZZ_CHECK(parsed.Options.has_value() != !parsed.Error.empty());
  if (!parsed.Options) {
    FUZZ_CHECK(!HasLineBreak(parsed.Error));
    // A quoted control character is written out in at most four characters.
    FUZZ_CHECK(parsed.Error.size() <= 4 * size + kMessageWords);
    return 0;
  }
  const TRecordOptions& o = *parsed.Options;
  FUZZ_CHECK(o.Frames >= 1 && o.Frames <= kMaxRecordFrames);
  FUZZ_CHECK(o.Width >= 16 && o.Width <= 4096 && o.Height >= 16 && o.Height <= 4096);
  FUZZ_CHECK(!o.Output.empty());
  size_t held = o.Output.size() + o.DumpFolder.size() + o.TraceFile.size();
  FUZZ_CHECK(GoodDegrees(o.View.Y) && GoodDegrees(o.View.X) && GoodZoom(o.View.Zoom));
  size_t done = 0;
  for (const auto& [frame, inputs] : o.Inputs) {
    FUZZ_CHECK(frame >= 0 && frame < o.Frames);
    for (const TTickInput& input : inputs) {
      ++done;
      if (const auto* keys = std::get_if<std::string>(&input)) {
        FUZZ_CHECK(!keys->empty());
        held += keys->size();
      } else if (const auto* view = std::get_if<TViewInput>(&input)) {
        FUZZ_CHECK(GoodDegrees(view->Y) && GoodDegrees(view->X));
      } else {
        FUZZ_CHECK(GoodZoom(std::get<TZoomInput>(input).Zoom));
      }
    }
  }
  FUZZ_CHECK(done <= args.size());
  // The default output name is the only text not taken from the arguments.
  FUZZ_CHECK(held <= size + TRecordOptions{}.Output.size());
  return 0;
}
