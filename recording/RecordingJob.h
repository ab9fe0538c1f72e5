// A recording made while the program goes on: on a thread of its own where the platform has
// threads, in the page's worker in the page. The window asks it now and then how far it is.
#pragma once

#include "FigureRecording.h"

#include <memory>

class TRecordingJob {
public:
  virtual ~TRecordingJob() = default;  // cancels a recording still running, and waits for it
  // 0 to 100.
  virtual int32_t Percent() const = 0;
  virtual bool Finished() const = 0;
  // Asks the recording to stop; it finishes soon after with kRecordingCancelled.
  virtual void Cancel() = 0;
  // Once finished: "" and the GIF, or why not.
  virtual std::string Failure() const = 0;
  virtual std::vector<uint8_t> TakeGif() = 0;
};

// Starts the recording (each platform's, chosen when the program is built).
std::unique_ptr<TRecordingJob> StartRecordingJob(const TRecordingRequest& request);
