// Inside the unit: the frames the component holds, as the source an encoding takes by default.
#pragma once

#include "ILGifBmp.h"

// All there from the start, and never freed by the encoding.
class ILBMP2GIF::THeldFrames final : public IGifFrameSource {
public:
  explicit THeldFrames(const ILBMP2GIF& gif) : FGif(gif) {}
  int32_t FramesAnnounced() const override { return FGif.FrameCount(); }
  const TMyGifAnimation* Frame(int32_t index) override {
    return index >= 0 && index < FGif.FrameCount() ? &FGif.Frame(index) : nullptr;
  }
  int32_t Room(int32_t firstDibSize) const override;

private:
  const ILBMP2GIF& FGif;
};
