// The recorder's command line: what to render and where to put it.
#pragma once

#include "FigureState.h"
#include "FigureTicks.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

inline constexpr int32_t kMaxRecordFrames = 32768;
// One full climb of the spin angle.
inline constexpr int32_t kDefaultRecordFrames = 350;
// The largest number of degrees --view takes either way; the engine keeps a view within a turn.
inline constexpr long double kMaxRecordDegrees = 100000.0L;

struct TRecordOptions {
  std::string Output = "whirlix.gif";
  int32_t Frames = kDefaultRecordFrames;
  int32_t Width = 403;
  int32_t Height = 403;
  // The view and the zoom from the start (--view, --zoom).
  TFigureView View;
  // The state to start from (--state): its own picture first, then a tick each, running.
  std::optional<TFigureState> Start;
  // The state of the first picture written into the GIF as a comment (--comment-state).
  bool CommentState = false;
  // What is done before the tick of the given number (0 is before the first tick), in the order
  // given: characters typed (--keys, --at N:KEYS), the view or the zoom set (--at N:--view=Y,X,
  // --at N:--zoom=F). Characters typed one after the other are one text.
  TTickInputs Inputs;
  std::string ImageFile;   // empty: no image's colours in the figure (--image)
  std::string DumpFolder;  // empty: no frames dumped
  std::string TraceFile;   // empty: no trace
  bool Optimize = false;  // the smallest GIF the coder can find, at many times the time
  bool EveryTick = false;  // a frame for every tick, also while the picture stays
  bool Quiet = false;
  bool Help = false;
  bool Version = false;
};

// The arguments after the program's name. Either the options or a one-line message for a wrong
// argument; --help and --version stop the reading there.
struct TParsedOptions {
  std::optional<TRecordOptions> Options;
  std::string Error;
};
TParsedOptions ParseRecordOptions(const std::vector<std::string>& args);

std::string RecordUsage(const std::string& program);
