/*
 * Queues frames between a thread that adds them and one that asks for them by index, with one
 * mutex over the shared state. Add, End and Fail change that state under the lock and then wake
 * Frame, which sleeps until its index is there or no more will come. Announce sets the limit that
 * Add checks and Room calculates with.
 */
#include "RenderedFrames.h"

#include "Checked.h"
#include "Errors.h"

#include <algorithm>
#include <utility>

void TRenderedFrames::Announce(int32_t frames) {
  RangeCheck(frames, 1, 32768);
  const std::lock_guard<std::mutex> lock(FLock);
  FAnnounced = frames;
}

void TRenderedFrames::Add(const TMyGifAnimation& frame, TGlobalBlock&& block) {
  {
    const std::lock_guard<std::mutex> lock(FLock);
    if (static_cast<int32_t>(FFrames.size()) >= FAnnounced) throw EListError(static_cast<int32_t>(FFrames.size()));
    FFrames.push_back({frame, TGlobalBlock()});
    // Only now, when nothing can throw any more: until here the block stayed the caller's.
    FFrames.back().Block = std::move(block);
  }
  FAdded.notify_all();
}

void TRenderedFrames::End() {
  {
    const std::lock_guard<std::mutex> lock(FLock);
    FEnded = true;
  }
  FAdded.notify_all();
}

void TRenderedFrames::Fail(const std::string& why) {
  {
    const std::lock_guard<std::mutex> lock(FLock);
    // Never left empty, since Frame tells a failure by this text being non-empty.
    FFailure = why.empty() ? "the frames stopped coming" : why;
  }
  FAdded.notify_all();
}

int32_t TRenderedFrames::Count() const {
  const std::lock_guard<std::mutex> lock(FLock);
  return static_cast<int32_t>(FFrames.size());
}

const TMyGifAnimation& TRenderedFrames::Record(int32_t index) const {
  const std::lock_guard<std::mutex> lock(FLock);
  if (index < 0 || static_cast<size_t>(index) >= FFrames.size()) throw EListError(index);
  return FFrames[static_cast<size_t>(index)].Record;
}

int32_t TRenderedFrames::FramesAnnounced() const {
  const std::lock_guard<std::mutex> lock(FLock);
  return FAnnounced;
}

const TMyGifAnimation* TRenderedFrames::Frame(int32_t index) {
  if (index < 0) return nullptr;
  const auto at = static_cast<size_t>(index);
  std::unique_lock<std::mutex> lock(FLock);
  FAdded.wait(lock, [&] { return at < FFrames.size() || FEnded || !FFailure.empty(); });
  // Checked before the queue, so a failure also holds back frames already added.
  if (!FFailure.empty()) throw Exception(FFailure);  // no use coding what is left
  // The library has read every frame before this one.
  for (; FFreed < std::min(index, static_cast<int32_t>(FFrames.size())); ++FFreed) {
    // Asking for index 3 with FFreed at 1 frees frames 1 and 2; frame 3 keeps its block until a
    // later index is asked for.
    TRendered& done = FFrames[static_cast<size_t>(FFreed)];
    done.Block = TGlobalBlock();
    done.Record.Dib = 0;
  }
  // Null here means that End came before this index was added.
  return at < FFrames.size() ? &FFrames[at].Record : nullptr;
}

int32_t TRenderedFrames::Room(int32_t firstDibSize) const {
  return static_cast<int32_t>(std::min<int64_t>(GifRoom(firstDibSize, FramesAnnounced()), FRoomLimit));
}
