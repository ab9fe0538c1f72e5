// The frames of a recording on their way from the thread that renders them to the GIF library on
// the thread that encodes them. The encoding waits for a frame not rendered yet, and a frame's DIB
// block is freed once the library has asked for a later frame (it has read the block by then): a
// long recording uses the same memory again instead of growing with every frame.
#pragma once

#include "GlobalBlock.h"
#include "ILGifBmp.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>

class TRenderedFrames final : public IGifFrameSource {
public:
  // room: the most bytes of room the GIF is given.
  explicit TRenderedFrames(int32_t room) : FRoomLimit(room) {}

  // The frames the GIF is announced with (1 to 32768): the most that may come. Before the encoding
  // begins.
  void Announce(int32_t frames);
  // Adds the next frame with the owner of its DIB block (the record's Dib), whom it takes over; when
  // adding throws, the block is still the caller's. EListError past the frames announced.
  void Add(const TMyGifAnimation& frame, TGlobalBlock&& block);
  // The frames added are all: the animation ends with the last of them.
  void End();
  // The frames stop coming before they are all there: the encoding fails with this reason at the
  // next frame it asks for.
  void Fail(const std::string& why);
  int32_t Count() const;
  // The record of a frame added; its Dib is 0 once the block was freed.
  const TMyGifAnimation& Record(int32_t index) const;

  int32_t FramesAnnounced() const override;
  const TMyGifAnimation* Frame(int32_t index) override;
  // The room frames of the first one's size would be given, up to the limit.
  int32_t Room(int32_t firstDibSize) const override;

private:
  struct TRendered {
    TMyGifAnimation Record;
    TGlobalBlock Block;
  };

  const int32_t FRoomLimit;
  mutable std::mutex FLock;
  std::condition_variable FAdded;
  // Everything below is guarded by FLock. A deque: a record stays where it is while frames come.
  std::deque<TRendered> FFrames;
  int32_t FAnnounced = 32768;  // until announced, as many as a GIF can hold
  int32_t FFreed = 0;  // the frames before this one have no block any more
  bool FEnded = false;
  std::string FFailure;
};
