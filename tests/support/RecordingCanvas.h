// A canvas that writes down every call with the brush and font it saw, so a test can check the
// exact lines, texts and colours of a frame and their order. It reserves its log up front and
// keeps texts in place, so recording itself allocates nothing.
#pragma once

#include "Canvas.h"

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

struct TCanvasCall {
  enum TKind { MoveTo, LineTo, TextOut, FillRect };
  TKind Kind = MoveTo;
  int32_t X = 0;
  int32_t Y = 0;
  TRect Rect{};
  char Text[16] = {};
  TColor BrushColor = 0;
  TBrushStyle BrushStyle = bsSolid;
  TColor FontColor = 0;
  TColor FontHalo = clNone;

  std::string TextString() const { return Text; }
};

class TRecordingCanvas : public TCanvas {
public:
  TRecordingCanvas() { Calls.reserve(4096); }

  void MoveTo(int32_t x, int32_t y) override { Add(TCanvasCall::MoveTo, x, y); }
  void LineTo(int32_t x, int32_t y) override { Add(TCanvasCall::LineTo, x, y); }
  void TextOut(int32_t x, int32_t y, std::string_view text) override {
    TCanvasCall& call = Add(TCanvasCall::TextOut, x, y);
    const size_t n = std::min(text.size(), sizeof call.Text - 1);
    std::memcpy(call.Text, text.data(), n);
    call.Text[n] = '\0';
  }
  void FillRect(const TRect& rect) override { Add(TCanvasCall::FillRect, 0, 0).Rect = rect; }

  std::vector<TCanvasCall> Of(TCanvasCall::TKind kind) const {
    std::vector<TCanvasCall> out;
    for (const TCanvasCall& c : Calls)
      if (c.Kind == kind) out.push_back(c);
    return out;
  }

  std::vector<TCanvasCall> Calls;

private:
  TCanvasCall& Add(TCanvasCall::TKind kind, int32_t x, int32_t y) {
    TCanvasCall call;
    call.Kind = kind;
    call.X = x;
    call.Y = y;
    call.BrushColor = Brush.Color;
    call.BrushStyle = Brush.Style;
    call.FontColor = Font.Color;
    call.FontHalo = Font.Halo;
    Calls.push_back(call);
    return Calls.back();
  }
};
