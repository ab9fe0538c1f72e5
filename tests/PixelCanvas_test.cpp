// The pixel canvas over our own pictures: lines walked pixel by pixel (their end point left to the
// next line, as wide as the pixel ratio), fills clipped to the picture, label cells from a text
// renderer, and the clear that puts back only what was drawn since the last one. After every call
// each pixel that changed lies inside the box TakeChanged() gives.
#include "PixelCanvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr TColor kFace = RGB(0xF0, 0xF0, 0xF0);
constexpr uint32_t kBlack = 0x000000;  // the pen's colour

// A pixel as 0xRRGGBB, whatever the picture keeps in its top byte.
uint32_t RgbAt(const TBitmapPixels& p, int32_t x, int32_t y) { return BitmapPixelsRow(p, y)[x] & 0xFFFFFFu; }
uint32_t Rgb(TColor c) { return (uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) | uint32_t(GetBValue(c)); }

using TPixel = std::pair<int32_t, int32_t>;

// The pixels of the picture that are not the given colour.
std::set<TPixel> PixelsNotOf(const TBitmapPixels& p, uint32_t rgb) {
  std::set<TPixel> found;
  for (int32_t y = 0; y < BitmapPixelsHeight(p); ++y)
    for (int32_t x = 0; x < BitmapPixelsWidth(p); ++x)
      if (RgbAt(p, x, y) != rgb) found.insert({x, y});
  return found;
}

bool SamePixels(const TBitmapPixels& a, const TBitmapPixels& b) {
  if (BitmapPixelsWidth(a) != BitmapPixelsWidth(b) || BitmapPixelsHeight(a) != BitmapPixelsHeight(b)) return false;
  for (int32_t y = 0; y < BitmapPixelsHeight(a); ++y)
    if (!std::equal(BitmapPixelsRow(a, y), BitmapPixelsRow(a, y) + BitmapPixelsWidth(a), BitmapPixelsRow(b, y))) return false;
  return true;
}

bool Inside(const TRect& r, int32_t x, int32_t y) { return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom; }

// A picture with a canvas on it, every pixel numbered differently so that any change shows.
class PixelCanvas : public ::testing::Test {
public:  // the cases' tables call the helpers
  void SetUp() override { Reset(12, 10); }

  void Reset(int32_t width, int32_t height) {
    Picture = NewBitmapPixels(width, height);
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x)
        BitmapPixelsRow(Picture, y)[x] = 0xFF000000u | (0x102030u + static_cast<uint32_t>(y * width + x));
    Canvas = std::make_unique<TPixelCanvas>(&Picture, [this](std::string_view text, int32_t pixelSize) {
      Rendered.emplace_back(text, pixelSize);
      return Mask(text);
    });
    Canvas->TakeChanged();
  }

  // A drawing call, checked to change nothing outside the box TakeChanged() then gives.
  void Draw(const std::function<void(TPixelCanvas&)>& call) {
    const TBitmapPixels before = Picture;
    call(*Canvas);
    const TRect changed = Canvas->TakeChanged();
    for (int32_t y = 0; y < BitmapPixelsHeight(Picture); ++y)
      for (int32_t x = 0; x < BitmapPixelsWidth(Picture); ++x)
        if (BitmapPixelsRow(Picture, y)[x] != BitmapPixelsRow(before, y)[x]) {
          ASSERT_TRUE(Inside(changed, x, y)) << x << "," << y << " changed outside the box";
        }
  }

  void Fill(TColor colour, const TRect& r) {
    Draw([&](TPixelCanvas& c) {
      c.Brush.Color = colour;
      c.Brush.Style = bsSolid;
      c.FillRect(r);
    });
  }
  void Line(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    Draw([&](TPixelCanvas& c) {
      c.MoveTo(x0, y0);
      c.LineTo(x1, y1);
    });
  }
  void Text(int32_t x, int32_t y, std::string_view text, TColor font, TBrushStyle style, TColor brush = clWhite) {
    Draw([&](TPixelCanvas& c) {
      c.Font.Color = font;
      c.Brush.Style = style;
      c.Brush.Color = brush;
      c.TextOut(x, y, text);
    });
  }
  void FillWhole(TColor colour) { Fill(colour, {0, 0, BitmapPixelsWidth(Picture), BitmapPixelsHeight(Picture)}); }

  // The fake renderer's cell: two pixels a character wide and three high, ink on the cell's
  // diagonal-ish stripes ((x + y) % 3 == 0).
  static TTextMask Mask(std::string_view text) {
    TTextMask m{static_cast<int32_t>(2 * text.size()), 3, {}};
    for (int32_t y = 0; y < m.Height; ++y)
      for (int32_t x = 0; x < m.Width; ++x) m.Ink.push_back((x + y) % 3 == 0 ? 1 : 0);
    return m;
  }
  static bool InkAt(int32_t x, int32_t y) { return (x + y) % 3 == 0; }

  TBitmapPixels Picture;
  std::unique_ptr<TPixelCanvas> Canvas;
  std::vector<std::pair<std::string, int32_t>> Rendered;
};

// ---- lines ----

struct TLineCase {
  const char* Name;
  int32_t X0, Y0, X1, Y1;
  double Ratio;
  std::set<TPixel> Pixels;
};

TEST_F(PixelCanvas, LinesWalkBresenhamUpToTheirEndAsWideAsTheRatio) {
  const TLineCase cases[] = {
      {"across", 1, 1, 5, 1, 1, {{1, 1}, {2, 1}, {3, 1}, {4, 1}}},
      {"down", 2, 6, 2, 2, 1, {{2, 6}, {2, 5}, {2, 4}, {2, 3}}},
      {"diagonal", 0, 0, 3, 3, 1, {{0, 0}, {1, 1}, {2, 2}}},
      {"shallow", 0, 0, 5, 2, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}},
      {"shallow back", 5, 2, 0, 0, 1, {{5, 2}, {4, 2}, {3, 1}, {2, 1}, {1, 0}}},
      {"steep", 1, 0, 3, 5, 1, {{1, 0}, {1, 1}, {2, 2}, {2, 3}, {3, 4}}},
      {"a point", 4, 4, 4, 4, 1, {}},
      {"from off the picture", -3, 2, 2, 2, 1, {{0, 2}, {1, 2}}},
      {"wholly off", -9, -5, -2, -1, 2, {}},
      // At ratio 2 every step puts a 2 x 2 square, the step's pixel at its top left.
      {"ratio 2", 1, 1, 4, 1, 2, {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {1, 2}, {2, 2}, {3, 2}, {4, 2}}},
      {"ratio 2 diagonal", 0, 0, 2, 2, 2, {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {2, 1}, {1, 2}, {2, 2}}},
      {"ratio 2 at the edge", 10, 8, 12, 8, 2, {{10, 8}, {11, 8}, {10, 9}, {11, 9}}},
      {"ratio 1.4 rounds to 1", 1, 1, 3, 1, 1.4, {{1, 1}, {2, 1}}},
      {"ratio 2.6 rounds to 3", 0, 0, 1, 0, 2.6, {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}}},
      {"ratio 0.3 is still a pixel", 1, 1, 2, 1, 0.3, {{1, 1}}},
  };
  for (const TLineCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Reset(12, 10);
    FillWhole(kFace);
    Canvas->SetPixelRatio(c.Ratio);
    Line(c.X0, c.Y0, c.X1, c.Y1);
    EXPECT_EQ(PixelsNotOf(Picture, Rgb(kFace)), c.Pixels);
    for (const TPixel& p : c.Pixels) EXPECT_EQ(RgbAt(Picture, p.first, p.second), kBlack);
  }
}

TEST_F(PixelCanvas, LinesJoinWhereThePenStopped) {
  FillWhole(kFace);
  Draw([](TPixelCanvas& c) {
    c.MoveTo(1, 1);
    c.LineTo(4, 1);
    c.LineTo(4, 4);  // from (4, 1), which the first line left
    c.MoveTo(8, 8);  // a move draws nothing
  });
  EXPECT_EQ(PixelsNotOf(Picture, Rgb(kFace)), (std::set<TPixel>{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {4, 2}, {4, 3}}));
}

// ---- fills ----

TEST_F(PixelCanvas, FillsAreClippedToThePicture) {
  const struct {
    const char* Name;
    TRect Rect;
    TRect Filled;  // empty: nothing
  } cases[] = {
      {"inside", {2, 3, 5, 7}, {2, 3, 5, 7}},
      {"over the left and top", {-4, -2, 3, 2}, {0, 0, 3, 2}},
      {"over the right and bottom", {9, 7, 40, 30}, {9, 7, 12, 10}},
      {"over every edge", {-1, -1, 13, 11}, {0, 0, 12, 10}},
      {"right of the picture", {12, 0, 20, 5}, {}},
      {"above the picture", {0, -5, 5, 0}, {}},
      {"empty", {4, 4, 4, 8}, {}},
      {"turned over", {6, 6, 3, 3}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Reset(12, 10);
    const TBitmapPixels before = Picture;
    Canvas->Brush.Color = clRed;
    Canvas->FillRect(c.Rect);
    for (int32_t y = 0; y < BitmapPixelsHeight(Picture); ++y)
      for (int32_t x = 0; x < BitmapPixelsWidth(Picture); ++x) {
        if (Inside(c.Filled, x, y)) {
          ASSERT_EQ(RgbAt(Picture, x, y), 0xFF0000u) << x << "," << y;
        } else {
          ASSERT_EQ(BitmapPixelsRow(Picture, y)[x], BitmapPixelsRow(before, y)[x]) << x << "," << y;
        }
      }
    EXPECT_EQ(Canvas->TakeChanged(), c.Filled);
    EXPECT_EQ(Canvas->TakeChanged(), TRect{}) << "asked again, nothing more";
  }
}

// ---- the remembered clear ----

// Whatever is drawn after a whole fill, a second whole fill in the same colour leaves the picture
// all that colour, and tells of a box that holds every pixel it changed (Draw checks that).
TEST_F(PixelCanvas, AClearInTheSameColourPutsBackEverythingDrawnSince) {
  const struct {
    const char* Name;
    std::function<void(PixelCanvas&)> Between;
  } cases[] = {
      {"nothing", [](PixelCanvas&) {}},
      {"lines", [](PixelCanvas& t) { t.Line(0, 0, 11, 9), t.Line(11, 0, -4, 6), t.Line(3, 20, 3, -20); }},
      {"wide lines", [](PixelCanvas& t) { t.Canvas->SetPixelRatio(3), t.Line(-1, 8, 11, 1), t.Line(5, 5, 5, 5); }},
      {"text, solid and clear", [](PixelCanvas& t) { t.Text(1, 1, "ab", clRed, bsSolid, clBlue), t.Text(8, 8, "xyz", clGreen, bsClear); }},
      {"text over the edge", [](PixelCanvas& t) { t.Text(-3, -1, "left", clBlue, bsSolid), t.Text(10, 9, "cut", clRed, bsSolid); }},
      {"partial fills", [](PixelCanvas& t) { t.Fill(clYellow, {2, 2, 6, 5}), t.Fill(clAqua, {-5, 7, 30, 30}); }},
      {"everything", [](PixelCanvas& t) {
         t.Fill(clFuchsia, {1, 1, 11, 9});
         t.Line(0, 9, 11, 0);
         t.Text(4, 4, "1", clWhite, bsSolid, clBlack);
         t.Line(2, 2, 9, 3);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Reset(12, 10);
    FillWhole(kFace);
    c.Between(*this);
    FillWhole(kFace);
    EXPECT_EQ(PixelsNotOf(Picture, Rgb(kFace)), std::set<TPixel>{});
    // And again, after a second round of the same.
    c.Between(*this);
    FillWhole(kFace);
    EXPECT_EQ(PixelsNotOf(Picture, Rgb(kFace)), std::set<TPixel>{});
  }
}

TEST_F(PixelCanvas, AClearInAnotherColourCoversTheWholePicture) {
  FillWhole(kFace);
  Line(0, 0, 5, 5);
  Canvas->Brush.Color = clBlue;
  Canvas->FillRect({0, 0, 12, 10});
  EXPECT_EQ(PixelsNotOf(Picture, 0x0000FF), std::set<TPixel>{});
  EXPECT_EQ(Canvas->TakeChanged(), (TRect{0, 0, 12, 10}));
}

// The first whole fill knows nothing of what the picture held: it covers every pixel.
TEST_F(PixelCanvas, TheFirstClearCoversThePictureAsItWasGiven) {
  Line(0, 0, 5, 5);
  FillWhole(kFace);
  EXPECT_EQ(PixelsNotOf(Picture, Rgb(kFace)), std::set<TPixel>{});
}

// ---- text cells ----

TEST_F(PixelCanvas, TextCellsInkInTheFontColourOnTheBrushOrThePicture) {
  const struct {
    const char* Name;
    TBrushStyle Style;
  } cases[] = {{"solid brush", bsSolid}, {"clear brush", bsClear}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Reset(12, 10);
    const TBitmapPixels before = Picture;
    Text(3, 2, "abc", clRed, c.Style, clBlue);  // a cell of 6 x 3 at (3, 2)
    for (int32_t y = 0; y < BitmapPixelsHeight(Picture); ++y)
      for (int32_t x = 0; x < BitmapPixelsWidth(Picture); ++x) {
        if (!Inside({3, 2, 9, 5}, x, y)) {
          ASSERT_EQ(BitmapPixelsRow(Picture, y)[x], BitmapPixelsRow(before, y)[x]) << x << "," << y << " outside the cell";
        } else if (InkAt(x - 3, y - 2)) {
          ASSERT_EQ(RgbAt(Picture, x, y), 0xFF0000u) << x << "," << y << " ink";
        } else if (c.Style == bsSolid) {
          ASSERT_EQ(RgbAt(Picture, x, y), 0x0000FFu) << x << "," << y << " paper";
        } else {
          ASSERT_EQ(BitmapPixelsRow(Picture, y)[x], BitmapPixelsRow(before, y)[x]) << x << "," << y << " shows through";
        }
      }
  }
}

// A halo rings every stroke: each pixel within the halo's width of an ink pixel and not ink
// itself is the halo's colour, the rest of the cell paper (solid brush) or left as it was (clear),
// and nothing beyond the ring changes. Wider at a larger ratio, and its own cell.
TEST_F(PixelCanvas, AHaloRingsEveryStrokeOfTheText) {
  const struct {
    const char* Name;
    TBrushStyle Style;
    double Ratio;
    int32_t Width;
  } cases[] = {{"solid brush", bsSolid, 1, 1}, {"clear brush", bsClear, 1, 1}, {"ratio 2", bsSolid, 2, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Reset(16, 12);
    Canvas->SetPixelRatio(c.Ratio);
    const TBitmapPixels before = Picture;
    Draw([&](TPixelCanvas& canvas) {
      canvas.Font.Color = clRed;
      canvas.Font.Halo = clBlack;
      canvas.Brush.Style = c.Style;
      canvas.Brush.Color = clBlue;
      canvas.TextOut(4, 3, "ab");  // a cell of 4 x 3 at (4, 3)
    });
    const auto ink = [](int32_t x, int32_t y) { return x >= 4 && x < 8 && y >= 3 && y < 6 && InkAt(x - 4, y - 3); };
    const auto nearInk = [&](int32_t x, int32_t y) {
      for (int32_t dy = -c.Width; dy <= c.Width; ++dy)
        for (int32_t dx = -c.Width; dx <= c.Width; ++dx)
          if (ink(x + dx, y + dy)) return true;
      return false;
    };
    for (int32_t y = 0; y < 12; ++y)
      for (int32_t x = 0; x < 16; ++x) {
        const uint32_t was = BitmapPixelsRow(before, y)[x];
        if (ink(x, y)) {
          ASSERT_EQ(RgbAt(Picture, x, y), 0xFF0000u) << x << "," << y << " ink";
        } else if (nearInk(x, y)) {
          ASSERT_EQ(RgbAt(Picture, x, y), 0x000000u) << x << "," << y << " halo";
        } else if (Inside({4, 3, 8, 6}, x, y) && c.Style == bsSolid) {
          ASSERT_EQ(RgbAt(Picture, x, y), 0x0000FFu) << x << "," << y << " paper";
        } else {
          ASSERT_EQ(BitmapPixelsRow(Picture, y)[x], was) << x << "," << y << " untouched";
        }
      }
  }
  // Without a halo the same text is another cell, with none: beside the cell nothing changes.
  Reset(16, 12);
  const TBitmapPixels plain = Picture;
  Text(4, 3, "ab", clRed, bsClear);
  for (const auto& [x, y] : {std::pair{3, 3}, std::pair{4, 2}, std::pair{8, 4}})
    EXPECT_EQ(BitmapPixelsRow(Picture, y)[x], BitmapPixelsRow(plain, y)[x]) << x << "," << y;
}

TEST_F(PixelCanvas, TextIsRenderedAtTheRatiosSizeOncePerTextAndColours) {
  FillWhole(kFace);
  Text(0, 0, "5", clRed, bsSolid, clWhite);
  Text(4, 4, "5", clRed, bsSolid, clWhite);  // the same cell again
  EXPECT_EQ(Rendered, (std::vector<std::pair<std::string, int32_t>>{{"5", TPixelCanvas::kTextPixels}}));
  // Another font colour is another cell, in its own colour.
  Text(0, 5, "5", clBlue, bsSolid, clWhite);
  EXPECT_EQ(Rendered.size(), 2u);
  EXPECT_EQ(RgbAt(Picture, 0, 5), 0x0000FFu);
  EXPECT_EQ(RgbAt(Picture, 0, 0), 0xFF0000u);
  // At ratio 2 the face is twice as large.
  Canvas->SetPixelRatio(2);
  Text(0, 0, "5", clRed, bsSolid, clWhite);
  EXPECT_EQ(Rendered.back(), (std::pair<std::string, int32_t>{"5", 2 * TPixelCanvas::kTextPixels}));
}

TEST_F(PixelCanvas, NoTextNoRenderingNoChange) {
  const TBitmapPixels before = Picture;
  Text(2, 2, "", clRed, bsSolid);
  TPixelCanvas empty(&Picture, [](std::string_view, int32_t) { return TTextMask{}; });
  empty.TextOut(2, 2, "7");
  EXPECT_TRUE(SamePixels(Picture, before));
  EXPECT_EQ(empty.TakeChanged(), TRect{});
}

// ---- another picture ----

TEST_F(PixelCanvas, APictureHandedOverIsDrawnOnAndClearedWhole) {
  FillWhole(kFace);
  Line(0, 0, 6, 0);
  // Another picture of the same size, of other pixels: nothing of the old one's clear carries over.
  TBitmapPixels other = NewBitmapPixels(12, 10);
  for (int32_t y = 0; y < 10; ++y) std::fill_n(BitmapPixelsRow(other, y), 12, 0xFF123456u);
  const TBitmapPixels old = Picture;
  Canvas->SetPicture(&other);
  Canvas->Brush.Color = kFace;
  Canvas->FillRect({0, 0, 12, 10});
  EXPECT_EQ(PixelsNotOf(other, Rgb(kFace)), std::set<TPixel>{});
  Canvas->MoveTo(0, 9);
  Canvas->LineTo(3, 9);
  EXPECT_EQ(PixelsNotOf(other, Rgb(kFace)), (std::set<TPixel>{{0, 9}, {1, 9}, {2, 9}}));
  EXPECT_TRUE(SamePixels(Picture, old)) << "the first picture is no longer drawn on";

  // A picture that changed size behind the canvas's back, handed over again, is cleared whole.
  Reset(12, 10);
  FillWhole(kFace);
  Line(0, 0, 3, 0);
  Picture = NewBitmapPixels(20, 4);
  for (int32_t y = 0; y < BitmapPixelsHeight(Picture); ++y)
    std::fill_n(BitmapPixelsRow(Picture, y), BitmapPixelsWidth(Picture), 0xFF654321u);
  Canvas->SetPicture(&Picture);
  Canvas->Brush.Color = kFace;
  Canvas->FillRect({0, 0, 20, 4});
  EXPECT_EQ(PixelsNotOf(Picture, Rgb(kFace)), std::set<TPixel>{});
  EXPECT_EQ(Canvas->TakeChanged(), (TRect{0, 0, 20, 4}));
}

TEST_F(PixelCanvas, NoPictureNothingDrawn) {
  TBitmapPixels none;
  TPixelCanvas canvas(&none, [](std::string_view text, int32_t) { return Mask(text); });
  int changes = 0;
  canvas.OnChange = [&] { ++changes; };
  canvas.MoveTo(0, 0);
  canvas.LineTo(5, 5);
  canvas.FillRect({0, 0, 5, 5});
  canvas.TextOut(0, 0, "a");
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(canvas.TakeChanged(), TRect{});
}

}  // namespace
