// Inside the library: frames' pixels coded into their data on helper threads, while the writer
// reads the next frames and writes the ones already coded, in their order. A frame's data depends
// on its pixels alone, so the bytes are the same whichever thread codes it and however many there
// are. Standard C++ threads only: the library builds for Windows as well.
#pragma once

#include "FramePixels.h"
#include "FrameValues.h"
#include "LzwCoder.h"
#include "LzwOptimizer.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace hrefgf {

// One frame on its way through the coders: what the writer needs to write it, the pixels to code
// and, once coded, its data.
struct TCodingJob {
  TFrame Frame;
  TColorTable Table;
  std::vector<uint8_t> Given;     // the pixels as the frame gives them
  std::vector<uint8_t> Resolved;  // the same look without transparency, when HasResolved
  bool HasResolved = false;
  std::vector<uint8_t> Coded;     // the frame's data: minimum code size, sub-blocks, empty block
  std::exception_ptr Failure;     // what went wrong while coding, for the writer to throw
};

// The coders of one thread, one of each kind per minimum code size, made when first needed.
class TFrameCoder {
public:
  explicit TFrameCoder(bool optimize) : FOptimize(optimize) {}

  // The pixels as given or, when strictly shorter, resolved to the same look without transparency,
  // chosen by the greedy coder; with optimizing on, the chosen pixels then coded by the optimizer,
  // whose data replaces the greedy coder's only when shorter (so the greedy parse runs once).
  void Code(TCodingJob& job);

private:
  bool FOptimize;
  TLzwCoder& Greedy(int bits);
  std::unique_ptr<TLzwCoder> FGreedy[9];
  std::unique_ptr<TLzwOptimizer> FOptimizer[9];
  std::vector<uint8_t> FTrial;
};

// Jobs coded by the calling thread and a number of helpers, and taken back in the order they were
// given. At most Depth jobs are on their way at once; their buffers are used again and again.
class TCodingQueue {
public:
  TCodingQueue(unsigned helpers, bool optimize);
  ~TCodingQueue();
  TCodingQueue(const TCodingQueue&) = delete;
  TCodingQueue& operator=(const TCodingQueue&) = delete;

  bool Full() const { return FCount == FJobs.size(); }
  bool Empty() const { return FCount == 0; }
  // The job to fill next; only when not Full.
  TCodingJob& Next() { return *FJobs[(FHead + FCount) % FJobs.size()]; }
  // The job from Next is filled: it may be coded.
  void Submit();
  // The oldest job, coded: the calling thread codes waiting jobs itself until it is. Throws what
  // went wrong while coding it.
  TCodingJob& Oldest();
  // The oldest job is written; its place is free again.
  void Retire();

private:
  enum class TState : uint8_t { Free, Waiting, Coding, Done };

  // The index of the oldest waiting job, or FJobs.size() for none. Under the lock.
  size_t FirstWaiting() const;
  void Help();
  static void CodeOne(TFrameCoder& coder, TCodingJob& job);

  std::vector<std::unique_ptr<TCodingJob>> FJobs;
  std::vector<TState> FStates;
  size_t FHead = 0;   // the oldest job
  size_t FCount = 0;  // jobs submitted and not yet retired
  TFrameCoder FOwnCoder;
  bool FOptimize;
  std::mutex FLock;
  std::condition_variable FChanged;
  bool FStopping = false;
  std::vector<std::thread> FHelpers;
};

// Helper threads for a call with more than one frame: every core the process may run on but the
// caller's own.
unsigned DefaultCodingHelpers();

}  // namespace hrefgf
