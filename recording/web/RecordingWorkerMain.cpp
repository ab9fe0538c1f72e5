// The recording worker's module (whirlix-recorder.js): RecordFigure for the page's job, run by
// recording-worker.js in a Web Worker. It posts the worker's progress and, at the end, the GIF's
// bytes (handed over, not copied) or why there is none. Text is drawn on the worker's offscreen
// canvas exactly as the page draws it (platform/vcl/web), so its pictures are the page's.
#include "FigureRecording.h"

#include <emscripten/emscripten.h>

EM_JS(void, PostProgress, (int32_t percent), { postMessage({progress: percent}); });
EM_JS(void, PostGif, (const uint8_t* bytes, int32_t length), {
  var gif = HEAPU8.slice(bytes, bytes + length);
  postMessage({gif: gif.buffer}, [gif.buffer]);
});
EM_JS(void, PostFailure, (const char* why), { postMessage({failure: UTF8ToString(why)}); });

// One recording from the state's text; its end is posted, never returned.
extern "C" EMSCRIPTEN_KEEPALIVE void RecordInWorker(const char* state, int32_t width, int32_t height, double ratio,
                                                    int32_t pictures, int32_t commentState) {
  const TParsedFigureState parsed = ParseFigureState(state);
  if (!parsed.State) return PostFailure(parsed.Error.c_str());
  TRecordingRequest request;
  request.Start = *parsed.State;
  request.Width = width;
  request.Height = height;
  request.Ratio = ratio;
  request.Pictures = pictures;
  request.CommentState = commentState != 0;
  std::vector<uint8_t> gif;
  int32_t posted = -1;
  const std::string failure = RecordFigure(request, gif, [&posted](int32_t percent) {
    if (percent != posted) PostProgress(posted = percent);
    return true;  // a cancelled recording's worker is ended by the page
  });
  if (!failure.empty()) return PostFailure(failure.c_str());
  PostGif(gif.data(), static_cast<int32_t>(gif.size()));
}
