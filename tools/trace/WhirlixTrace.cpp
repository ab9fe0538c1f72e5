// whirlix-trace: the page's build of the figure run as whirlix-record runs it, tick by tick on a
// picture of the page's own pixels, writing to standard output the trace whirlix-record writes
// with --trace. It runs under node; bench/web_trace.sh holds the two traces side by side, the
// page's long double against the desktop's.
#include "Figure.h"
#include "FigureTicks.h"
#include "PixelCanvas.h"
#include "RecordOptions.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr char kProgram[] = "whirlix-trace";

int Trace(const TRecordOptions& options) {
  TBitmapPixels picture = NewBitmapPixels(options.Width, options.Height);
  TPixelCanvas canvas(&picture, nullptr);  // the labels' places are traced; their text is not drawn
  TFigure figure(canvas, options.Width, options.Height);
  TFigureTicks ticks(figure, options.Inputs, options.View);
  for (int32_t n = 0; n < options.Frames; ++n) {
    ticks.Tick(n);
    if (std::printf("%s\n", ticks.TraceLine(n).c_str()) < 0) return 1;
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const TParsedOptions parsed = ParseRecordOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.Options) {
    std::fprintf(stderr, "%s: %s\n", kProgram, parsed.Error.c_str());
    return 2;
  }
  if (parsed.Options->Help) {
    std::printf("Usage: %s [whirlix-record's options]\n"
                "Writes to standard output the trace whirlix-record writes with --trace: the same\n"
                "ticks (-n), picture size (--size), view (--view, --zoom) and what is done before\n"
                "a tick (--keys, --at); the options about the GIF are read and have no use here.\n",
                kProgram);
    return 0;
  }
  try {
    return Trace(*parsed.Options);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", kProgram, e.what());
    return 1;
  }
}
