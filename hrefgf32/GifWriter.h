// The GIF's blocks in the order the format gives them, one small step each: the logical screen,
// the loop, the comments, then for every frame its graphic control, image descriptor, table and
// coded pixels, and the trailer. Every byte goes through the sink; every failure is thrown as its
// code for the boundary to give back. A frame is read, checked and shown on the picture of the
// screen as soon as it is asked for; its pixels are coded on the coding queue's threads, and it is
// written once coded, frames in their order.
#pragma once

#include "FrameCoding.h"
#include "FramePixels.h"
#include "FrameValues.h"
#include "GifSink.h"
#include "Screen.h"
#include "hrefgf32.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace hrefgf {

// The arguments of one call of an_wtgifstreamdib, checked by the boundary.
struct TCall {
  int16_t LastFrame;
  int32_t ScreenWidth;
  int32_t ScreenHeight;
  uint16_t Background;
  uint16_t BitsPerPixel;
  int32_t Comments;
  int32_t LoopCount;
  THrefGifCallback Callback;
  void* User;
  int32_t Options;
  bool Optimize;  // the optimizing coder, not the greedy one
};

class TGifStreamWriter {
public:
  // helpers: threads that code frames beside the calling one (a single frame has none).
  TGifStreamWriter(const TCall& call, TSink& sink, unsigned helpers) : FCall(call), FSink(sink), FHelpers(helpers) {}

  void Run();

private:
  // The values the callback answers; none when it ends the animation before this frame.
  std::optional<TFrameValues> Ask(int16_t frame, int16_t request, std::string* comment = nullptr);
  void Progress(int16_t frame, int32_t percent);
  void PutTable(const TColorTable& table);
  void PutScreen(const TFrameValues& first);
  void PutLoop();
  void PutComment(const std::string& text);
  void PutFrame(const TFrameValues& values);
  TFrame Check(const TFrameValues& values, const TLockedDib& dib);
  void StartScreen(const TFrame& first);
  void PutControl(const TGraphicControl& control);
  void PutImage(const TCodingJob& job);
  // Writes the oldest frame on its way, once it is coded.
  void PutOldest();

  const TCall& FCall;
  TSink& FSink;
  unsigned FHelpers;
  std::optional<TColorTable> FScreenTable;
  std::optional<TScreen> FScreen;
  int32_t FFramesPut = 0;
  std::array<char, kGifCommentBufferSize> FComment{};
  TFramePixels FPixels;
  std::unique_ptr<TCodingQueue> FCoding;
};

}  // namespace hrefgf
