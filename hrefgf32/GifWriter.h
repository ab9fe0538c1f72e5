// The GIF's blocks in the order the format gives them, one small step each: the logical screen,
// the loop, the comments, then for every frame its graphic control, image descriptor, table and
// coded pixels, and the trailer. Every byte goes through the sink; every failure is thrown as its
// code for the boundary to give back.
#pragma once

#include "FramePixels.h"
#include "FrameValues.h"
#include "GifSink.h"
#include "LzwCoder.h"
#include "Screen.h"
#include "hrefgf32.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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
};

class TGifStreamWriter {
public:
  TGifStreamWriter(const TCall& call, TSink& sink) : FCall(call), FSink(sink) {}

  void Run();

private:
  TFrameValues Ask(int16_t frame, int16_t request, std::string* comment = nullptr);
  void Progress(int16_t frame, int32_t percent);
  void PutTable(const TColorTable& table);
  void PutScreen(const TFrameValues& first);
  void PutLoop();
  void PutComment(const std::string& text);
  void PutFrame(const TFrameValues& values);
  TFrame Check(const TFrameValues& values, const TLockedDib& dib);
  void StartScreen(const TFrame& first);
  void CodePixels(const TFrame& frame, const TColorTable& table);
  void PutControl(const TGraphicControl& control);
  void PutImage(const TFrame& frame, const TColorTable& table);

  const TCall& FCall;
  TSink& FSink;
  std::optional<TColorTable> FScreenTable;
  std::optional<TScreen> FScreen;
  int32_t FFramesPut = 0;
  std::array<char, kGifCommentBufferSize> FComment{};
  TFramePixels FPixels;
  std::vector<uint8_t> FResolved;  // in writing order
  std::unique_ptr<TLzwCoder> FCoder;
  std::vector<uint8_t> FCoded;
  std::vector<uint8_t> FTrial;
};
