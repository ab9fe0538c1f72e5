// An image's colours as dots in the figure: the bins and their sizes, and where the engine draws
// them (on the corners' labels for the corner colours, the centre for mid-grey, the trilinear mix
// of the moved corners with other weights), from the back to the front, under the edges and labels.
#include "PictureDots.h"

#include "Figure.h"
#include "FigureImage.h"
#include "RecordingCanvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

// A picture of width x height in one colour, then the given rectangles' colours over it.
TBitmapPixels Picture(int32_t width, int32_t height, uint32_t colour) {
  TBitmapPixels picture = NewBitmapPixels(width, height);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) BitmapPixelsRow(picture, y)[x] = 0xFF000000u | colour;
  return picture;
}

TEST(ColorDots, ChannelsFallIntoTheNearestOfSixLevels) {
  const struct {
    int Value, Level;
  } cases[] = {{0, 0}, {25, 0}, {26, 1}, {51, 1}, {76, 1}, {77, 2}, {127, 2}, {128, 3}, {204, 4}, {229, 4}, {230, 5}, {255, 5}};
  for (const auto& c : cases) EXPECT_EQ(DotLevel(static_cast<uint8_t>(c.Value)), c.Level) << c.Value;
}

TEST(ColorDots, SizeStepsFollowTheBinsShare) {
  const struct {
    int64_t Count, Total;
    int32_t Step;
  } cases[] = {{1, 1000, 1}, {9, 1000, 1}, {10, 1000, 2}, {49, 1000, 2}, {50, 1000, 3}, {249, 1000, 3},
               {250, 1000, 4}, {1000, 1000, 4}, {0, 1000, 1}, {5, 0, 1}};
  for (const auto& c : cases) EXPECT_EQ(DotStep(c.Count, c.Total), c.Step) << c.Count << " of " << c.Total;
}

// Two colours in a 1:9 share: two dots of two sizes, each in its bin's colour, placed by its
// pixels' mean.
TEST(ColorDots, TwoColoursInOneToNineGiveTwoDotsOfTwoSizes) {
  TBitmapPixels picture = Picture(10, 10, 0x102030);
  for (int32_t x = 0; x < 10; ++x) BitmapPixelsRow(picture, 0)[x] = 0xFFFF0000u;
  const std::vector<TColorDot> dots = ColorDotsOf(picture);
  ASSERT_EQ(dots.size(), 2u);
  EXPECT_EQ(dots[0].Color, RGB(0, 51, 51));  // 0x10, 0x20, 0x30: levels 0, 1, 1
  EXPECT_EQ(dots[0].Step, 4);
  EXPECT_EQ(dots[0].Red, 0x10 / 255.0);
  EXPECT_EQ(dots[0].Blue, 0x30 / 255.0);
  EXPECT_EQ(dots[1].Color, RGB(255, 0, 0));
  EXPECT_EQ(dots[1].Step, 3);
  EXPECT_EQ(dots[1].Red, 1.0);
  EXPECT_TRUE(ColorDotsOf(TBitmapPixels{}).empty());
}

// Every 8-bit colour: every bin, and a picture of them all still within a GIF's 256 colours.
TEST(ColorDots, EveryColourGivesEveryBinAndAPictureOfAtMost256Colours) {
  TBitmapPixels picture = NewBitmapPixels(4096, 4096);
  for (int32_t y = 0; y < 4096; ++y)
    for (int32_t x = 0; x < 4096; ++x)
      BitmapPixelsRow(picture, y)[x] = 0xFF000000u | static_cast<uint32_t>((x % 256) << 16 | (y % 256) << 8 |
                                                                           (x / 256 + 16 * (y / 256)));
  const std::vector<TColorDot> dots = ColorDotsOf(picture);
  EXPECT_EQ(dots.size(), static_cast<size_t>(kDotBins));
  TFigureImage figure(403, 403);
  figure.Engine().NextMode();
  figure.Engine().NextMode();
  figure.Engine().SetColorDots(dots);
  std::set<uint32_t> colours;
  for (int i = 0; i < 5; ++i) {
    figure.DrawFrame();
    for (int32_t y = 0; y < 403; ++y)
      for (int32_t x = 0; x < 403; ++x) colours.insert(BitmapPixelsRow(figure.Picture(), y)[x] & 0xFFFFFFu);
  }
  EXPECT_GT(colours.size(), 200u) << "the dots are drawn";
  EXPECT_LE(colours.size(), 256u);
}

// The figure with both tetrahedra and every label, drawn on a recording canvas.
class DotsInTheFigure : public ::testing::Test {
protected:
  DotsInTheFigure() {
    Figure.Engine().NextMode();
    Figure.Engine().NextMode();
  }
  void Draw(const std::vector<TColorDot>& dots) {
    Figure.Engine().SetColorDots(dots);
    Canvas.Calls.clear();
    Figure.DrawFrame();
  }
  // The dots' centres, as drawn (every fill after the frame's clear).
  std::vector<TCanvasCall> DotFills() const {
    std::vector<TCanvasCall> fills = Canvas.Of(TCanvasCall::FillRect);
    fills.erase(fills.begin());
    return fills;
  }
  static int32_t CentreX(const TCanvasCall& fill) { return fill.Rect.Left + (fill.Rect.Right - fill.Rect.Left) / 2; }
  static int32_t CentreY(const TCanvasCall& fill) { return fill.Rect.Top + (fill.Rect.Bottom - fill.Rect.Top) / 2; }
  // Vertex v's label point (1 to 8).
  TCanvasCall Label(int v) const { return Canvas.Of(TCanvasCall::TextOut).at(static_cast<size_t>(v - 1)); }
  static TColorDot Dot(uint8_t r, uint8_t g, uint8_t b) {
    return ColorDotsOf(Picture(4, 4, static_cast<uint32_t>(r) << 16 | g << 8 | b)).at(0);
  }

  TRecordingCanvas Canvas;
  TFigure Figure{Canvas, 403, 403};
};

// Each corner colour on its corner's label (vertex 1 blue ... 8 black, as the first label set
// shows them), over several frames of the spin.
TEST_F(DotsInTheFigure, CornerColoursLieOnTheirCornersLabels) {
  const struct {
    uint8_t R, G, B;
    int Vertex;
  } corners[] = {{0, 0, 255, 1}, {255, 0, 0, 2}, {0, 255, 0, 3}, {255, 255, 255, 4},
                 {255, 255, 0, 5}, {0, 255, 255, 6}, {255, 0, 255, 7}, {0, 0, 0, 8}};
  for (int frame = 0; frame < 3; ++frame)
    for (const auto& c : corners) {
      Draw({Dot(c.R, c.G, c.B)});
      ASSERT_EQ(DotFills().size(), 1u);
      EXPECT_EQ(CentreX(DotFills()[0]), Label(c.Vertex).X) << "vertex " << c.Vertex;
      EXPECT_EQ(CentreY(DotFills()[0]), Label(c.Vertex).Y) << "vertex " << c.Vertex;
      EXPECT_EQ(DotFills()[0].BrushColor, RGB(c.R, c.G, c.B));
    }
  Draw({Dot(128, 128, 128)});
  EXPECT_EQ(CentreX(DotFills()[0]), 200) << "mid-grey at the figure's centre";
  EXPECT_EQ(CentreY(DotFills()[0]), 200);
}

// With other weights the corners move, and each dot lies where the trilinear mix of the moved
// corners puts it (worked out here from the labels' points, so within the rounding of a pixel).
TEST_F(DotsInTheFigure, OtherWeightsMoveTheDotsWithTheCorners) {
  for (const char c : std::string("RRRRRggbbbW")) Figure.Engine().KeyCommand(c);
  const struct {
    uint8_t R, G, B;
  } colours[] = {{255, 0, 0}, {128, 128, 128}, {51, 204, 102}, {255, 255, 153}, {0, 102, 255}};
  for (const auto& c : colours) {
    Draw({Dot(c.R, c.G, c.B)});
    const long double r = c.R / 255.0L, g = c.G / 255.0L, b = c.B / 255.0L;  // the dot's mean, near enough
    // The corner of red r, green g, blue b (each 0 or 1): vertex 8 black, 2 red, 3 green, 5 yellow,
    // 1 blue, 7 fuchsia, 6 aqua, 4 white.
    const int vertexOf[2][2][2] = {{{8, 1}, {3, 6}}, {{2, 7}, {5, 4}}};
    long double x = 0, y = 0;
    for (int ri = 0; ri < 2; ++ri)
      for (int gi = 0; gi < 2; ++gi)
        for (int bi = 0; bi < 2; ++bi) {
          const long double w = (ri ? r : 1 - r) * (gi ? g : 1 - g) * (bi ? b : 1 - b);
          x += w * Label(vertexOf[ri][gi][bi]).X;
          y += w * Label(vertexOf[ri][gi][bi]).Y;
        }
    EXPECT_LE(std::fabs(CentreX(DotFills()[0]) - x), 1.0L) << int(c.R) << "," << int(c.G) << "," << int(c.B);
    EXPECT_LE(std::fabs(CentreY(DotFills()[0]) - y), 1.0L) << int(c.R) << "," << int(c.G) << "," << int(c.B);
  }
}

// Every dot before the first edge and label; of two opposite corners the one behind (its label
// in brackets) first; sizes by step, two pixels a step at this size; the brush given back.
TEST_F(DotsInTheFigure, DotsComeFromTheBackUnderTheEdgesAndLabels) {
  TColorDot black = Dot(0, 0, 0), white = Dot(255, 255, 255);
  black.Step = 1;
  white.Step = 4;
  for (int frame = 0; frame < 10; ++frame) {
    Draw({black, white});
    size_t lastFill = 0, firstLine = Canvas.Calls.size();
    for (size_t i = 0; i < Canvas.Calls.size(); ++i) {
      if (Canvas.Calls[i].Kind == TCanvasCall::FillRect) lastFill = i;
      if (Canvas.Calls[i].Kind != TCanvasCall::FillRect && firstLine == Canvas.Calls.size()) firstLine = i;
    }
    EXPECT_LT(lastFill, firstLine);
    const bool whiteBehind = Label(4).TextString().front() == '(';
    const bool blackBehind = Label(8).TextString().front() == '(';
    if (whiteBehind == blackBehind) continue;  // both on one side of the picture plane
    const std::vector<TCanvasCall> fills = DotFills();
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[0].BrushColor, whiteBehind ? RGB(255, 255, 255) : RGB(0, 0, 0)) << "frame " << frame;
    for (const TCanvasCall& fill : fills)
      EXPECT_EQ(fill.Rect.Right - fill.Rect.Left, fill.BrushColor == RGB(0, 0, 0) ? 2 : 8);
  }
  for (const TCanvasCall& text : Canvas.Of(TCanvasCall::TextOut))
    EXPECT_EQ(text.BrushColor, clBtnFace) << "the labels keep the window's brush";
}

TEST_F(DotsInTheFigure, PausedTheDotsShowAtOnceAndGoAgain) {
  Figure.Engine().Timer()->SetEnabled(false);
  ASSERT_TRUE(Figure.Engine().Paused());
  Canvas.Calls.clear();
  Figure.Engine().SetColorDots({Dot(255, 0, 0)});
  EXPECT_EQ(DotFills().size(), 1u);
  Canvas.Calls.clear();
  Figure.Engine().SetColorDots({});
  EXPECT_TRUE(DotFills().empty());
  EXPECT_FALSE(Canvas.Calls.empty()) << "drawn again without them";
}

}  // namespace
