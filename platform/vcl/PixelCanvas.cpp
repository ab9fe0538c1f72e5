/*
 * Draws lines, text and rectangles straight into a borrowed picture's pixels and keeps two
 * accounts of what it touched. FChanged gathers the box for whoever shows the picture, until
 * TakeChanged empties it. FFilledWith, FDrawnPixels, FDrawnAreas and FDrawnSince let a repeated
 * clear in one colour repaint only what was drawn since the last. A drawing call tests Ready,
 * calls Track before it writes, and reports its box through Changed; a fill of the whole picture
 * settles both accounts itself. A pixel written but not recorded would survive the next clear in
 * the same colour.
 */
#include "PixelCanvas.h"

#include "Backend.h"
#include "LineWalk.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// Distinct label cells kept; a frame uses at most eight.
constexpr size_t kMaxCells = 512;
// Pixels of lines remembered for the next clear; beyond this it fills the whole picture.
constexpr size_t kMaxRemembered = size_t{1} << 20;

}  // namespace

// Without the two tests an empty box of zeros would pull the result to the origin: with {5, 5, 8,
// 8} it would give {0, 0, 8, 8}.
TRect United(const TRect& a, const TRect& b) {
  if (IsEmpty(a)) return b;
  if (IsEmpty(b)) return a;
  return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right), std::max(a.Bottom, b.Bottom)};
}

// Red 255, green 128, blue 0 gives 0xFFFF8000. The top byte keeps even black different from 0,
// which label cells use for a clear pixel.
uint32_t PixelOf(TColor color) {
  const TColor rgb = ColorToRGB(color);
  return 0xFF000000u | (static_cast<uint32_t>(GetRValue(rgb)) << 16) | (static_cast<uint32_t>(GetGValue(rgb)) << 8) |
         static_cast<uint32_t>(GetBValue(rgb));
}

// The fallback asks for the backend at each rendering, not when the canvas is made.
TPixelCanvas::TPixelCanvas(TBitmapPixels* picture, TTextRenderer renderText)
    : FPicture(picture), FRenderText(renderText ? std::move(renderText) : [](std::string_view text, int32_t pixels) {
        return Backend().RenderText(text, pixels);
      }) {}

// What the new picture holds is unknown, so the remembered clear goes. The pen, the label cells
// and FChanged stay.
void TPixelCanvas::SetPicture(TBitmapPixels* picture) {
  FPicture = picture;
  Forget();
}

void TPixelCanvas::SetPixelRatio(double ratio) {
  // Written as a negated test so that NaN is turned away along with zero and negative ratios.
  if (!(ratio > 0) || ratio == FRatio) return;
  FRatio = ratio;
  FLineWidth = std::max(1, static_cast<int32_t>(std::lround(ratio)));
  FTextPixels = std::max(1, static_cast<int32_t>(std::lround(kTextPixels * ratio)));
  // The cells' key does not hold the ratio, so cells of the old size would still be found.
  FCells.clear();
}

TRect TPixelCanvas::TakeChanged() { return std::exchange(FChanged, TRect{}); }

bool TPixelCanvas::Ready() const { return FPicture != nullptr && !BitmapPixelsNull(*FPicture); }

// With no remembered colour the next clear cannot match and paints everything. FChanged is left
// alone, since those changes have still to be shown.
void TPixelCanvas::Forget() {
  FFilledWith.reset();
  FDrawnSince = {};
  FDrawnPixels.clear();
  FDrawnAreas.clear();
}

// What was drawn is remembered for a picture of one size: one that changed size behind the
// canvas's back, or too much drawing to remember, and the next clear fills the whole picture.
void TPixelCanvas::Track() {
  const int32_t width = BitmapPixelsWidth(*FPicture), height = BitmapPixelsHeight(*FPicture);
  // The remembered offsets count in the old picture's rows, so after a change of size they would
  // point at other pixels.
  if (width != FTrackedWidth || height != FTrackedHeight || FDrawnPixels.size() > kMaxRemembered) {
    Forget();
    FTrackedWidth = width;
    FTrackedHeight = height;
  }
}

// With remembered true the caller has already listed its pixels in FDrawnPixels, so the area is
// not listed too. Coordinates are 64-bit so that a position plus a size cannot overflow before the
// clamp.
void TPixelCanvas::Changed(int64_t left, int64_t top, int64_t right, int64_t bottom, bool remembered) {
  const auto clamp = [](int64_t v, int32_t limit) { return static_cast<int32_t>(std::clamp<int64_t>(v, 0, limit)); };
  const int32_t width = BitmapPixelsWidth(*FPicture), height = BitmapPixelsHeight(*FPicture);
  const TRect area{clamp(left, width), clamp(top, height), clamp(right, width), clamp(bottom, height)};
  if (IsEmpty(area)) return;
  if (!remembered) FDrawnAreas.push_back(area);
  FDrawnSince = United(FDrawnSince, area);
  FChanged = United(FChanged, area);
  // Called last, so a handler that calls TakeChanged gets this area too.
  if (OnChange) OnChange();
}

void TPixelCanvas::LineTo(int32_t x, int32_t y) {
  // The pen moves even without a picture, so the next line starts where this one should have
  // ended.
  const int32_t x0 = std::exchange(FPenX, x), y0 = std::exchange(FPenY, y);
  if (!Ready()) return;
  // Must come before remember is read below, as it may drop the known clear.
  Track();
  // A wider line puts a square of its width at every step, the step's pixel at its top left.
  const int32_t w = BitmapPixelsWidth(*FPicture), h = BitmapPixelsHeight(*FPicture), side = FLineWidth;
  uint32_t* bits = BitmapPixelsRow(*FPicture, 0);
  const ptrdiff_t stride = BitmapPixelsStride(*FPicture);
  // Until the canvas knows a clear, the next one fills the whole picture anyway.
  const bool remember = FFilledWith.has_value();
  // The box starts inside out; if no step touches the picture it stays so, and nothing is
  // reported.
  int64_t minX = INT64_MAX, minY = INT64_MAX, maxX = INT64_MIN, maxY = INT64_MIN;
  WalkLine(x0, y0, x, y, [&](int64_t px, int64_t py) {
    // Steps wholly off the picture cost no pixel work.
    if (px + side <= 0 || py + side <= 0 || px >= w || py >= h) return;
    // The square is clipped pixel by pixel: 3 wide at column -1, it writes columns 0 and 1.
    for (int64_t row = std::max<int64_t>(py, 0); row < std::min<int64_t>(py + side, h); ++row)
      for (int64_t col = std::max<int64_t>(px, 0); col < std::min<int64_t>(px + side, w); ++col) {
        const ptrdiff_t at = static_cast<ptrdiff_t>(row) * stride + static_cast<ptrdiff_t>(col);
        bits[at] = 0xFF000000u;
        if (remember) FDrawnPixels.push_back(at);
      }
    minX = std::min(minX, px), minY = std::min(minY, py);
    maxX = std::max(maxX, px), maxY = std::max(maxY, py);
  });
  if (minX <= maxX) Changed(minX, minY, maxX + side, maxY + side, remember);
}

// The reference points into FCells, which a later call may empty when it is full, so use it before
// asking for another cell.
const TPixelCanvas::TCell& TPixelCanvas::Cell(std::string_view text) {
  const TColor font = ColorToRGB(Font.Color);
  const TColor brush = Brush.Style == bsSolid ? ColorToRGB(Brush.Color) : -1;
  const TColor halo = Font.Halo == clNone ? -1 : ColorToRGB(Font.Halo);
  if (const auto found = FCells.find(TCellOrder::TView(text, font, brush, halo)); found != FCells.end())
    return found->second;

  if (FCells.size() >= kMaxCells) FCells.clear();
  TTextMask mask = FRenderText ? FRenderText(text, FTextPixels) : TTextMask{};
  const int32_t w = std::max(mask.Width, 0), h = std::max(mask.Height, 0);
  // A halo one logical pixel wide (rounded to the screen's), all round every stroke.
  const int32_t margin = halo >= 0 && w > 0 && h > 0 ? std::max<int32_t>(1, static_cast<int32_t>(std::lround(FRatio))) : 0;
  TCell cell{w + 2 * margin, h + 2 * margin, {}, margin};
  cell.Pixels.assign(static_cast<size_t>(cell.Width) * static_cast<size_t>(cell.Height), 0);
  // A mask with fewer ink bytes than its size promises reads as clear beyond them.
  const auto inked = [&](int32_t col, int32_t row) {
    const size_t at = static_cast<size_t>(row) * static_cast<size_t>(w) + static_cast<size_t>(col);
    return at < mask.Ink.size() && mask.Ink[at] != 0;
  };
  const uint32_t ink = PixelOf(font), paper = brush >= 0 ? PixelOf(brush) : 0;
  for (int32_t row = 0; row < h; ++row)
    for (int32_t col = 0; col < w; ++col)
      cell.Pixels[static_cast<size_t>(row + margin) * static_cast<size_t>(cell.Width) + static_cast<size_t>(col + margin)] =
          inked(col, row) ? ink : paper;
  // The ring replaces paper as well as clear pixels but never ink. Margin pixels away from a
  // stroke stay clear even with a solid brush.
  if (margin > 0) {
    const uint32_t ring = PixelOf(halo);
    for (int32_t row = 0; row < cell.Height; ++row)
      for (int32_t col = 0; col < cell.Width; ++col) {
        uint32_t& p = cell.Pixels[static_cast<size_t>(row) * static_cast<size_t>(cell.Width) + static_cast<size_t>(col)];
        const int32_t textCol = col - margin, textRow = row - margin;
        if (textCol >= 0 && textRow >= 0 && textCol < w && textRow < h && inked(textCol, textRow)) continue;
        // Within the margin of a stroke's pixel: the halo.
        bool near = false;
        for (int32_t dy = -margin; dy <= margin && !near; ++dy)
          for (int32_t dx = -margin; dx <= margin && !near; ++dx) {
            const int32_t c = textCol + dx, r = textRow + dy;
            // The bounds are tested before inked, where a column of -1 would read the end of the
            // row above.
            near = c >= 0 && r >= 0 && c < w && r < h && inked(c, r);
          }
        if (near) p = ring;
      }
  }
  return FCells.emplace(TCellKey{std::string(text), font, brush, halo}, std::move(cell)).first->second;
}

void TPixelCanvas::TextOut(int32_t x, int32_t y, std::string_view text) {
  if (text.empty() || !Ready()) return;
  const TCell& cell = Cell(text);
  if (cell.Pixels.empty()) return;
  Track();
  // Moves the cell, not the text: the letters land at the position asked for and the halo lies
  // outside it.
  x -= cell.Margin;
  y -= cell.Margin;
  // The cell's coloured pixels, clipped to the picture.
  const int64_t left = std::max<int64_t>(x, 0), top = std::max<int64_t>(y, 0);
  const int64_t right = std::min<int64_t>(int64_t{x} + cell.Width, BitmapPixelsWidth(*FPicture));
  const int64_t bottom = std::min<int64_t>(int64_t{y} + cell.Height, BitmapPixelsHeight(*FPicture));
  for (int64_t row = top; row < bottom; ++row) {
    // For text starting at y = -3, picture row 0 takes the cell's row 3.
    const uint32_t* from = cell.Pixels.data() + (row - y) * cell.Width;
    uint32_t* to = BitmapPixelsRow(*FPicture, static_cast<int32_t>(row));
    for (int64_t col = left; col < right; ++col)
      if (const uint32_t p = from[col - x]; p != 0) to[col] = p;
  }
  Changed(x, y, int64_t{x} + cell.Width, int64_t{y} + cell.Height, false);
}

// Does no clipping: the area must be non-empty and inside the picture, as FillRect and Changed
// make it.
void TPixelCanvas::Fill(const TRect& r, uint32_t colour) {
  // One row by hand, the others copied from it: the copy runs at memory speed.
  uint32_t* first = BitmapPixelsRow(*FPicture, r.Top) + r.Left;
  std::fill_n(first, r.Right - r.Left, colour);
  for (int32_t row = r.Top + 1; row < r.Bottom; ++row)
    std::memcpy(BitmapPixelsRow(*FPicture, row) + r.Left, first, sizeof(uint32_t) * static_cast<size_t>(r.Right - r.Left));
}

void TPixelCanvas::FillRect(const TRect& rect) {
  if (!Ready()) return;
  const int32_t width = BitmapPixelsWidth(*FPicture), height = BitmapPixelsHeight(*FPicture);
  const TRect area{std::max(rect.Left, 0), std::max(rect.Top, 0), std::min(rect.Right, width), std::min(rect.Bottom, height)};
  if (IsEmpty(area)) return;
  Track();
  const uint32_t colour = PixelOf(Brush.Color);
  // Compared after clipping, so a rectangle larger than the picture also counts as a clear.
  if (area == TRect{0, 0, width, height}) {
    // The whole picture in the colour it was last filled with: only what was drawn since differs.
    const bool same = FFilledWith == colour;
    const TRect changed = same ? FDrawnSince : area;
    if (same) {
      uint32_t* bits = BitmapPixelsRow(*FPicture, 0);
      for (const ptrdiff_t at : FDrawnPixels) bits[at] = colour;
      for (const TRect& r : FDrawnAreas) Fill(r, colour);
    } else {
      Fill(area, colour);
    }
    // Forget also resets FFilledWith, so the colour is set after it.
    Forget();
    FFilledWith = colour;
    // Not through Changed, which would record the clear itself as drawing done since. A second
    // clear in a row has an empty box and calls nobody.
    FChanged = United(FChanged, changed);
    if (!IsEmpty(changed) && OnChange) OnChange();
    return;
  }
  Fill(area, colour);
  Changed(area.Left, area.Top, area.Right, area.Bottom, false);
}
