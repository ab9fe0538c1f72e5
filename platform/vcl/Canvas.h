// The drawing surface the engine paints on: pen moves and lines, opaque text, rectangle fills.
// Callers set Brush and Font before a call; an implementation reads them when it draws.
#pragma once

#include "Colors.h"

#include <cstdint>
#include <string_view>

struct TRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
  friend bool operator==(const TRect&, const TRect&) = default;
};

enum class TBrushStyle { bsSolid, bsClear };
using enum TBrushStyle;

struct TBrush {
  TColor Color = clWhite;
  TBrushStyle Style = bsSolid;
};

struct TFont {
  TColor Color = clWindowText;
  // Text gets a ring one pixel wide around every stroke in this colour; clNone for none.
  TColor Halo = clNone;
};

class TCanvas {
public:
  virtual ~TCanvas() = default;

  // The pen position moves to (x, y) without drawing.
  virtual void MoveTo(int32_t x, int32_t y) = 0;
  // A line in the pen from the pen position toward (x, y), which becomes the pen position.
  virtual void LineTo(int32_t x, int32_t y) = 0;
  // Text with the top-left corner of its cell at (x, y), in Font.Color; with a solid brush the
  // cell is filled in Brush.Color first.
  virtual void TextOut(int32_t x, int32_t y, std::string_view text) = 0;
  // Fills the rectangle, right and bottom edges excluded, in Brush.Color.
  virtual void FillRect(const TRect& rect) = 0;

  TBrush Brush;
  TFont Font;
};

// A canvas that draws nothing, for measuring the geometry alone.
class TNullCanvas : public TCanvas {
public:
  void MoveTo(int32_t, int32_t) override {}
  void LineTo(int32_t, int32_t) override {}
  void TextOut(int32_t, int32_t, std::string_view) override {}
  void FillRect(const TRect&) override {}
};
