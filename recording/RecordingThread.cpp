// The recording job where the platform has threads: RecordFigure on a thread of its own.
#include "RecordingJob.h"

#include <atomic>
#include <mutex>
#include <thread>

namespace {

class TRecordingThread final : public TRecordingJob {
public:
  // The request is captured by value, because the thread goes on using it after the constructor's
  // argument may be gone.
  explicit TRecordingThread(const TRecordingRequest& request)
      : FThread([this, request] {
          std::vector<uint8_t> gif;
          const std::string failure = RecordFigure(request, gif, [this](int32_t percent) {
            FPercent = percent;
            // False asks RecordFigure to stop, so a cancellation is noticed only at its next
            // progress report.
            return !FCancelled.load();
          });
          {
            const std::lock_guard<std::mutex> lock(FLock);
            FFailure = failure;
            FGif = std::move(gif);
          }
          // Set last, once the result is stored: whoever sees Finished() true finds the failure
          // text and the GIF in place.
          FFinished = true;
        }) {}
  ~TRecordingThread() override {
    // The flag is set before the join, which would otherwise wait for the whole recording.
    FCancelled = true;
    FThread.join();
  }

  int32_t Percent() const override { return FPercent; }
  bool Finished() const override { return FFinished; }
  void Cancel() override { FCancelled = true; }
  std::string Failure() const override {
    const std::lock_guard<std::mutex> lock(FLock);
    return FFailure;
  }
  std::vector<uint8_t> TakeGif() override {
    const std::lock_guard<std::mutex> lock(FLock);
    // Moved out, so a second call gives an empty vector.
    return std::move(FGif);
  }

private:
  std::atomic<int32_t> FPercent{0};
  std::atomic<bool> FFinished{false};
  std::atomic<bool> FCancelled{false};
  mutable std::mutex FLock;
  std::string FFailure;
  std::vector<uint8_t> FGif;
  std::thread FThread;  // last: it starts once everything it uses is there
};

}  // namespace

std::unique_ptr<TRecordingJob> StartRecordingJob(const TRecordingRequest& request) {
  return std::make_unique<TRecordingThread>(request);
}
