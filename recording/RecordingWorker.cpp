// The recording job in the page: RecordFigure in a Web Worker of its own (web/RecordingWorkerMain.cpp,
// a module apart from the page's program), so the page's ticks go on beside it. The page's side of
// the worker is web/RecordingJobs.js; the job asks it how far the worker is.
// Cancelling ends the worker at once: a busy worker reads no messages, and nothing of it is kept.
#include "RecordingJob.h"

#include <cstdlib>

extern "C" {
// A new worker recording the request; the job's number.
int32_t WebRecording_Start(const char* state, int32_t width, int32_t height, double ratio, int32_t pictures,
                           bool commentState);
int32_t WebRecording_Percent(int32_t job);
bool WebRecording_Finished(int32_t job);
// "" or why not, once finished (the caller frees it).
char* WebRecording_Failure(int32_t job);
int32_t WebRecording_GifSize(int32_t job);
// Copies the GIF's bytes to gif (GifSize of them) and lets the page's copy go.
void WebRecording_TakeGif(int32_t job, uint8_t* gif);
// Ends the worker if it still runs, the job finished with that failure; End forgets the job too.
void WebRecording_Cancel(int32_t job, const char* failure);
void WebRecording_End(int32_t job, const char* failure);
}

namespace {

class TRecordingWorker final : public TRecordingJob {
public:
  explicit TRecordingWorker(const TRecordingRequest& request)
      : FJob(WebRecording_Start(FormatFigureState(request.Start).c_str(), request.Width, request.Height,
                                request.Ratio, request.Pictures, request.CommentState)) {}
  ~TRecordingWorker() override { WebRecording_End(FJob, kRecordingCancelled); }

  int32_t Percent() const override { return WebRecording_Percent(FJob); }
  bool Finished() const override { return WebRecording_Finished(FJob); }
  void Cancel() override { WebRecording_Cancel(FJob, kRecordingCancelled); }
  std::string Failure() const override {
    char* failure = WebRecording_Failure(FJob);
    std::string text = failure != nullptr ? failure : "";
    std::free(failure);
    return text;
  }
  std::vector<uint8_t> TakeGif() override {
    std::vector<uint8_t> gif(static_cast<size_t>(WebRecording_GifSize(FJob)));
    WebRecording_TakeGif(FJob, gif.data());
    return gif;
  }

private:
  int32_t FJob;
};

}  // namespace

std::unique_ptr<TRecordingJob> StartRecordingJob(const TRecordingRequest& request) {
  return std::make_unique<TRecordingWorker>(request);
}
