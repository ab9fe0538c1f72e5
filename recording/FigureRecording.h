// A recording of the spinning figure from a state: the state's own picture first, then a picture
// a tick, the animation running (from a paused state too), encoded into an animated GIF with the
// program's GIF component and library, as whirlix-record encodes by default.
#pragma once

#include "FigureState.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// One full climb of the spin angle: the pictures a recording has unless told otherwise.
inline constexpr int32_t kDefaultRecordPictures = 350;
// Hundredths of a second each picture stays: the program's 72 ms tick, as near as a GIF can.
inline constexpr uint16_t kRecordTickDelay = 7;

struct TRecordingRequest {
  TFigureState Start;
  // The picture's pixels, and how many of them make one of the window's logical pixels.
  int32_t Width = 403;
  int32_t Height = 403;
  double Ratio = 1.0;
  int32_t Pictures = kDefaultRecordPictures;
  // The start state written into the GIF as a comment (FormatFigureState).
  bool CommentState = false;
};

// Told the share done so far, 0 to 100, now and then; answering false cancels the recording.
using TRecordingProgress = std::function<bool(int32_t percent)>;

// The recording's GIF into gif; "" when made, else why not ("" and an empty gif never). A cancelled
// recording answers kRecordingCancelled. Runs on the calling thread, any thread.
std::string RecordFigure(const TRecordingRequest& request, std::vector<uint8_t>& gif,
                         const TRecordingProgress& progress = {});
inline constexpr char kRecordingCancelled[] = "the recording was cancelled";
