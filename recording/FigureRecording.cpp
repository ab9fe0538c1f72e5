/*
 * Renders the figure's pictures tick by tick and encodes them as one animated GIF in memory.
 * RecordFigure checks the picture count and turns exceptions into messages; RecordWithRoom makes
 * one whole attempt, with a new figure, ticks and recorder. The caller's gif is filled only once
 * encoding has succeeded.
 */
#include "FigureRecording.h"

#include "FigureImage.h"
#include "FigureTicks.h"
#include "GifRecorder.h"
#include "MemoryStream.h"

#include <algorithm>
#include <exception>
#include <new>

namespace {

constexpr char kOutOfMemory[] = "not enough memory for the recording";

// The pictures rendered and the GIF encoded with `room` bytes for it; moreRoom says whether it
// failed only for want of room. Rendering is the first half of the progress, encoding the second.
std::string RecordWithRoom(const TRecordingRequest& request, int32_t room, std::vector<uint8_t>& gif,
                           const TRecordingProgress& progress, bool& moreRoom) {
  // Stays set once progress has answered false, and progress is then not called again.
  bool cancelled = false;
  const auto report = [&](int32_t percent) {
    if (!cancelled && progress && !progress(std::clamp(percent, 0, 100))) cancelled = true;
    return !cancelled;
  };
  TFigureImage figure(request.Width, request.Height, request.Ratio);
  TFigureTicks ticks(figure.Figure(), {}, request.Start);
  TGifRecorder recorder(request.Width, request.Height, kRecordTickDelay, room);
  if (request.CommentState) recorder.SetComment(FormatFigureState(request.Start));
  for (int32_t n = 0; n < request.Pictures; ++n) {
    ticks.Tick(n);
    recorder.AddPicture(figure.Picture());
    // Of 350 pictures the 7th reports 50 * 7 / 350 = 1 and the last 50, where encoding takes over.
    if (!report(static_cast<int32_t>(int64_t{50} * (n + 1) / request.Pictures))) return kRecordingCancelled;
  }
  TMemoryStream stream;
  std::string failure = recorder.EncodeTo(stream, [&](TObject*, int32_t percent) { report(50 + percent / 2); });
  // Tested before failure, so a cancelled recording answers kRecordingCancelled even when encoding
  // failed too.
  if (cancelled) return kRecordingCancelled;
  if (!failure.empty()) {
    moreRoom = recorder.NeededMoreRoom();
    return failure;
  }
  gif.assign(stream.Memory(), stream.Memory() + stream.Size());
  // Answering false here no longer cancels: gif is already filled.
  report(100);
  return "";
}

}  // namespace

std::string RecordFigure(const TRecordingRequest& request, std::vector<uint8_t>& gif,
                         const TRecordingProgress& progress) {
  gif.clear();
  if (request.Pictures < 1 || request.Pictures > 32768) return "a recording has 1 to 32768 pictures";
  try {
    return RecordWithGrowingRoom([&](int32_t room, bool& moreRoom) {
      return RecordWithRoom(request, room, gif, progress, moreRoom);
    });
  } catch (const std::bad_alloc&) {
    // Caught first because bad_alloc is itself a std::exception, whose handler would answer with
    // what() instead.
    return kOutOfMemory;
  } catch (const std::exception& e) {
    return e.what();
  }
}
