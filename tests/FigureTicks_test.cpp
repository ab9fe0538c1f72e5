// The figure run tick by tick as the recorder and its web twin run it: what is asked for a tick
// comes before its frame, a pause keeps the angle until a resume while every change is drawn at
// once, a view set from the start or at a tick shows in the pictures, and the same start gives the
// same trace.
#include "FigureTicks.h"

#include "FigureImage.h"
#include "Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

// The trace lines of the given ticks.
std::vector<std::string> Trace(int32_t ticks, TTickInputs inputs, const TFigureView& view = {}) {
  TNullCanvas canvas;
  TFigure figure(canvas, 403, 403);
  TFigureTicks run(figure, std::move(inputs), view);
  std::vector<std::string> lines;
  for (int32_t n = 0; n < ticks; ++n) {
    run.Tick(n);
    lines.push_back(run.TraceLine(n));
  }
  return lines;
}

// The line without its tick number; its angle; the number of points in it.
std::string Body(const std::string& line) { return line.substr(line.find(' ')); }
std::string Angle(const std::string& line) {
  const size_t start = line.find(' ') + 1;
  return line.substr(start, line.find(' ', start) - start);
}
size_t Points(const std::string& line) { return static_cast<size_t>(std::count(line.begin(), line.end(), ',')); }
std::vector<std::string> Angles(const std::vector<std::string>& lines) {
  std::vector<std::string> angles;
  for (const std::string& line : lines) angles.push_back(Angle(line));
  return angles;
}

// The picture after each tick, as the recorder hands it to the GIF.
std::vector<TBitmapPixels> Pictures(int32_t ticks, TTickInputs inputs, const TFigureView& view = {}) {
  TFigureImage figure(403, 403);
  TFigureTicks run(figure.Figure(), std::move(inputs), view);
  std::vector<TBitmapPixels> pictures;
  for (int32_t n = 0; n < ticks; ++n) {
    run.Tick(n);
    TBitmapPixels copy = NewBitmapPixels(403, 403);
    for (int32_t y = 0; y < 403; ++y) std::copy_n(BitmapPixelsRow(figure.Picture(), y), 403, BitmapPixelsRow(copy, y));
    pictures.push_back(std::move(copy));
  }
  return pictures;
}

// Whether every pixel has the first one's colour: nothing drawn.
bool Plain(const TBitmapPixels& picture) {
  for (int32_t y = 0; y < BitmapPixelsHeight(picture); ++y)
    for (int32_t x = 0; x < BitmapPixelsWidth(picture); ++x)
      if (BitmapPixelsRow(picture, y)[x] != BitmapPixelsRow(picture, 0)[0]) return false;
  return true;
}

bool Same(const TBitmapPixels& a, const TBitmapPixels& b) {
  if (BitmapPixelsWidth(a) != BitmapPixelsWidth(b) || BitmapPixelsHeight(a) != BitmapPixelsHeight(b)) return false;
  for (int32_t y = 0; y < BitmapPixelsHeight(a); ++y)
    if (!std::equal(BitmapPixelsRow(a, y), BitmapPixelsRow(a, y) + BitmapPixelsWidth(a), BitmapPixelsRow(b, y)))
      return false;
  return true;
}

TEST(FigureTicks, KeysComeBeforeTheirTicksFrame) {
  const struct {
    const char* Name;
    TTickInputs Inputs;
    std::vector<size_t> Points;  // label points traced at ticks 0, 1, 2
  } cases[] = {
      {"no keys: one tetrahedron", {}, {4, 4, 4}},
      {"both from the first tick", {{0, {"m"}}}, {8, 8, 8}},
      {"both from the third", {{2, {"m"}}}, {4, 4, 8}},
      {"every character of a tick: round the four figures", {{1, {"mmmm"}}}, {4, 4, 4}},
      {"three of them", {{1, {"mmm"}}}, {4, 8, 8}},
      {"texts of one tick one after the other", {{1, {"mm", TZoomInput{2.0L}, "m"}}}, {4, 8, 8}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::vector<std::string> lines = Trace(3, c.Inputs);
    for (size_t n = 0; n < lines.size(); ++n) {
      EXPECT_EQ(lines[n].substr(0, lines[n].find(' ')), std::to_string(n));
      EXPECT_EQ(Points(lines[n]), c.Points[n]) << lines[n];
    }
  }
}

TEST(FigureTicks, APauseKeepsTheAngleAndThePointsUntilTheResume) {
  const std::vector<std::string> running = Trace(6, {});
  const std::vector<std::string> paused = Trace(6, {{2, {" "}}, {4, {" "}}});
  EXPECT_EQ(paused[0], running[0]);
  EXPECT_EQ(paused[1], running[1]);
  EXPECT_EQ(Body(paused[2]), Body(running[1]));  // ticks 2 and 3 draw nothing
  EXPECT_EQ(Body(paused[3]), Body(running[1]));
  EXPECT_NE(Body(paused[4]), Body(running[1]));  // resumed
  // Paused before the first tick: nothing drawn, the angle where it starts; a start view that is
  // the engine's own changes nothing.
  for (const TFigureView& view : {TFigureView{}, TFigureView{0.0L, 0.0L, 1.0L}}) {
    const std::vector<std::string> never = Trace(2, {{0, {" "}}}, view);
    EXPECT_EQ(never, (std::vector<std::string>{"0 0.00000000000000000000", "1 0.00000000000000000000"}));
  }
}

// Paused, a command, a view or a zoom is drawn at once from the angle where the spin stopped: the
// trace holds the points of that frame alone, those of a running frame drawn in that state at
// that angle, and the spin after the resume goes on as if nothing had been drawn meanwhile, no
// random number taken.
TEST(FigureTicks, ChangesWhilePausedAreDrawnAndTheSpinGoesOnAsBefore) {
  const TTickInputs pause = {{2, {" "}}, {5, {" "}}};
  TTickInputs changed = pause;
  changed[3] = {"mm"};                                                  // two redraws: both with the diagonals
  changed[4] = {"c", TViewInput{30.0L, 0.0L}, TZoomInput{2.0L}, "R"};  // four more
  const std::vector<std::string> quiet = Trace(9, pause);
  const std::vector<std::string> lines = Trace(9, changed);

  EXPECT_EQ(Angles(lines), Angles(quiet));
  const std::vector<std::string> running = Trace(6, {});
  for (size_t n = 5; n < 9; ++n) EXPECT_EQ(Angle(lines[n]), Angle(running[n - 3])) << "tick " << n;

  EXPECT_EQ(Body(lines[2]), Body(quiet[2]));  // the pause alone draws nothing
  EXPECT_EQ(Points(lines[3]), 8u) << lines[3];  // not those of the frame drawn before it too
  EXPECT_EQ(Body(lines[3]), Body(Trace(2, {{1, {"mm"}}})[1]));
  EXPECT_EQ(Body(lines[4]), Body(Trace(2, {{1, {"mmc", TViewInput{30.0L, 0.0L}, TZoomInput{2.0L}, "R"}}})[1]));
  EXPECT_NE(Body(lines[4]), Body(lines[3]));
}

// The GIF gets the picture after each tick: typed while paused, "m" shows the next figure in the
// very next picture, the one a tick drawing both tetrahedra at that angle gives.
TEST(FigureTicks, ACommandWhilePausedShowsInTheNextPicture) {
  const std::vector<TBitmapPixels> pictures = Pictures(6, {{2, {" "}}, {4, {"m"}}});
  EXPECT_TRUE(Same(pictures[2], pictures[1]));
  EXPECT_TRUE(Same(pictures[3], pictures[1]));
  EXPECT_FALSE(Same(pictures[4], pictures[3]));
  EXPECT_TRUE(Same(pictures[4], Pictures(2, {{1, {"m"}}})[1]));
  EXPECT_TRUE(Same(pictures[5], pictures[4]));
}

// The start view: the engine's own gives the pictures of none, paused from the start too; another
// gives those of the figure shown in it from the start, and other pictures than the default's.
TEST(FigureTicks, TheStartViewIsThePicturesView) {
  const std::vector<TBitmapPixels> plain = Pictures(4, {});
  const std::vector<TBitmapPixels> own = Pictures(4, {}, {0.0L, 0.0L, 1.0L});
  const std::vector<TBitmapPixels> pausedPlain = Pictures(2, {{0, {" "}}});
  const std::vector<TBitmapPixels> pausedOwn = Pictures(2, {{0, {" "}}}, {0.0L, 0.0L, 1.0L});
  for (size_t n = 0; n < plain.size(); ++n) EXPECT_TRUE(Same(own[n], plain[n])) << "tick " << n;
  for (size_t n = 0; n < pausedPlain.size(); ++n) {
    EXPECT_TRUE(Plain(pausedOwn[n])) << "tick " << n << ": paused from the start, nothing is drawn";
    EXPECT_TRUE(Same(pausedOwn[n], pausedPlain[n])) << "tick " << n;
  }
  EXPECT_EQ(Trace(4, {}, {0.0L, 0.0L, 1.0L}), Trace(4, {}));

  const TFigureView view{15.0L, -10.0L, 1.5L};
  const std::vector<TBitmapPixels> turned = Pictures(4, {}, view);
  EXPECT_FALSE(Plain(Pictures(1, {{0, {" "}}}, view)[0])) << "paused from the start, another view is drawn";
  RandomRestart();
  TFigureImage shown(403, 403);
  shown.Engine().SetView(15.0L, -10.0L);
  shown.Engine().SetZoom(1.5L);
  for (size_t n = 0; n < turned.size(); ++n) {
    shown.DrawFrame();
    EXPECT_TRUE(Same(turned[n], shown.Picture())) << "tick " << n;
    EXPECT_FALSE(Same(turned[n], plain[n])) << "tick " << n;
  }
  // The angles are those of the default: a view is no spin step.
  EXPECT_EQ(Angles(Trace(4, {}, view)), Angles(Trace(4, {})));
}

// A view set at a tick changes the pictures from that tick on, and none before.
TEST(FigureTicks, AViewAtATickShowsFromThatTickOn) {
  const std::vector<TBitmapPixels> plain = Pictures(8, {});
  for (const TTickInput& input : {TTickInput{TViewInput{30.0L, 0.0L}}, TTickInput{TZoomInput{0.5L}}}) {
    const std::vector<TBitmapPixels> turned = Pictures(8, {{5, {input}}});
    for (size_t n = 0; n < plain.size(); ++n) EXPECT_EQ(Same(turned[n], plain[n]), n < 5) << "tick " << n;
  }
}

// Every run starts from the random generator's start, whatever drew numbers before it: the
// recorder records again, in the same process, a GIF that did not fit its room.
TEST(FigureTicks, TheSameStartGivesTheSameTrace) {
  const TTickInputs inputs = {{0, {"m"}}, {10, {"rrx"}}};
  const std::vector<std::string> first = Trace(40, inputs);
  for (int i = 0; i < 7; ++i) Random(2);  // an odd number of draws, as a run of odd length leaves
  EXPECT_EQ(Trace(40, inputs), first);
  // The jitter of the random start shows: not every step is the same.
  EXPECT_NE(Trace(40, {{0, {"m"}}}), first);
}

}  // namespace

namespace {

// The pictures of ticks run from a state, as the window's Ctrl+R and --state record them.
std::vector<TBitmapPixels> PicturesFrom(const TFigureState& start, int32_t ticks, TTickInputs inputs = {}) {
  TFigureImage figure(403, 403);
  TFigureTicks run(figure.Figure(), std::move(inputs), start);
  std::vector<TBitmapPixels> pictures;
  for (int32_t n = 0; n < ticks; ++n) {
    run.Tick(n);
    TBitmapPixels copy = NewBitmapPixels(403, 403);
    for (int32_t y = 0; y < 403; ++y) std::copy_n(BitmapPixelsRow(figure.Picture(), y), 403, BitmapPixelsRow(copy, y));
    pictures.push_back(std::move(copy));
  }
  return pictures;
}

std::vector<uint32_t> Rows(const TBitmapPixels& picture) {
  std::vector<uint32_t> rows;
  for (int32_t y = 0; y < BitmapPixelsHeight(picture); ++y)
    rows.insert(rows.end(), BitmapPixelsRow(picture, y), BitmapPixelsRow(picture, y) + BitmapPixelsWidth(picture));
  return rows;
}

// From a state, paused or not, the first picture is the state's own (an engine given the state
// shows it), each later one a spin step further; what the first tick asks for is in the first
// picture already.
TEST(FigureTicks, FromAStateTheFirstPictureIsItsOwnAndTheSpinGoesOn) {
  TFigureState start;
  start.Mode = 2;
  start.Angle = 123.4L;
  start.Ticks = 57;
  start.Paused = true;
  TFigureImage shown(403, 403);
  shown.Engine().SetState(start);
  const std::vector<TBitmapPixels> pictures = PicturesFrom(start, 4);
  EXPECT_EQ(Rows(pictures[0]), Rows(shown.Picture()));
  for (size_t i = 1; i < pictures.size(); ++i) EXPECT_NE(Rows(pictures[i]), Rows(pictures[i - 1])) << "tick " << i;

  const std::vector<TBitmapPixels> withKeys = PicturesFrom(start, 2, {{0, {std::string("m")}}});
  shown.Engine().KeyCommand('m');  // paused: drawn at once
  EXPECT_EQ(Rows(withKeys[0]), Rows(shown.Picture()));
  EXPECT_NE(Rows(withKeys[0]), Rows(pictures[0]));
}

}  // namespace
