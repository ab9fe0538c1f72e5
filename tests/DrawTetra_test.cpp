// The cube engine on a recording canvas: geometry, frames, labels, commands, the tick and errors.
#include "DrawTetra.h"

#include "EngineFakes.h"
#include "MessageLoop.h"
#include "RecordingCanvas.h"
#include "TetraProbe.h"

#include "Errors.h"
#include "Random.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <new>
#include <numbers>
#include <string>
#include <vector>

// Counts heap allocations while a test asks for it.
namespace {
// Read by the replaced operator new below. AFrameAllocatesNothing raises it just around its fifty
// frames, so what the test framework allocates elsewhere is not counted.
std::atomic<bool> gCountAllocations{false};
std::atomic<long> gAllocations{0};
}  // namespace

// The replacements stay calls wherever they are used, never inlined. Inlined, a delete shows the
// compiler its free() inside GoogleTest's `new TestClass` (on the path where the constructor
// throws), where the allocation is still a call of operator new: g++ then takes free() for the
// wrong way to release memory from operator new (-Wmismatched-new-delete, once per test), though
// this operator new takes it from malloc. The Linux build never sees it only because there, in
// position-independent code, a global function that another module might replace stays a call.
[[gnu::noinline]] void* operator new(std::size_t size) {
  if (gCountAllocations.load(std::memory_order_relaxed)) gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

// Pi to the last bit of any long double. Not <numbers>' pi_v<long double>: the page's library
// (libc++ 13) makes it from a double's pi, wrong after 53 bits where long double has 113.
constexpr long double kPi = 3.141592653589793238462643383279502884L;

// Builds an engine on a fake form, a 403 x 403 fake control and a canvas that records its calls.
// Members are destroyed in reverse order, so Tetra has to stay declared after Form, Box and
// Canvas, whose addresses it was given.
class DrawTetraTest : public ::testing::Test {
protected:
  // Divisor 4 on a height of 403 gives size 100, as 403 / 4 truncates, and a centre offset of 200.
  // The pixel values expected in later tests rest on these two numbers.
  void SetUp() override { Make(4, 0.0L, 0.0L); }

  // The old engine is destroyed before the new one is built on the same form. The random source is
  // replaced by one that returns NextR, counts its calls and checks that the engine asks for a
  // range of 2, that is 0 or 1, so each test chooses the jitter itself.
  void Make(int32_t divisor, long double tiltY, long double tiltX) {
    Tetra.reset();
    Tetra = std::make_unique<TTetra>(&Form, &Box, &Canvas, divisor, tiltY, tiltX);
    Tetra->SetRandomSource([this](int32_t range) {
      ++RandomCalls;
      EXPECT_EQ(range, 2);
      return NextR;
    });
  }

  // The probe refers to the engine that exists now. After Make a new one has to be taken, because
  // the engine behind the old probe is gone.
  TTetraProbe P() { return TTetraProbe{*Tetra}; }

  // One frame whose step lands exactly on angle 0, so every vertex is drawn where it was built.
  void FrameAtRest() {
    // A frame adds 3.6 less the random value, so -3.6 with a random value of 0 ends on exactly 0.
    // The turns then change nothing, provided the tilts are 0 too, as SetUp makes them.
    P().Angle() = -3.6L;
    NextR = 0;
    Canvas.Calls.clear();
    Tetra->DrawFrame();
  }

  TFakeForm Form;
  TFakeControl Box{403, 403};
  TRecordingCanvas Canvas;
  int RandomCalls = 0;
  int32_t NextR = 0;
  std::unique_ptr<TTetra> Tetra;
};

// ---- construction ----

TEST_F(DrawTetraTest, StartsInItsStartState) {
  TTetraProbe p = P();
  EXPECT_EQ(p.Red(), 10.0L);
  EXPECT_EQ(p.Green(), 10.0L);
  EXPECT_EQ(p.Blue(), 10.0L);
  EXPECT_EQ(p.White(), 10.0L);
  EXPECT_EQ(p.MaxWeight(), 10.0L);
  EXPECT_EQ(p.Busy(), 0);
  EXPECT_TRUE(p.SpinX() && p.SpinY() && p.SpinZ());
  EXPECT_EQ(p.Angle(), 0.0L);
  EXPECT_EQ(p.Mode(), 0);
  EXPECT_EQ(p.ColorSet(), 0);
  EXPECT_EQ(p.FirstVertex(), 1);
  EXPECT_EQ(p.LastVertex(), 4);
  EXPECT_EQ(p.FirstEdge(), 1);
  EXPECT_EQ(p.LastEdge(), 6);
  // Size, last height and cleared area are still zero because the control is first measured by a
  // frame, not by the constructor.
  EXPECT_EQ(p.Size(), 0);
  EXPECT_EQ(p.LastHeight(), 0);
  EXPECT_EQ(p.ClearRect(), (TRect{0, 0, 0, 0}));
  ASSERT_NE(Tetra->Timer(), nullptr);
  EXPECT_TRUE(Tetra->Timer()->Enabled());
  EXPECT_EQ(Tetra->Timer()->Interval(), 72u);
  EXPECT_EQ(Tetra->Timer()->Owner(), &Form.FOwner);
}

TEST_F(DrawTetraTest, TiltsAreTakenInDegrees) {
  Make(4, 90.0L, -45.0L);
  // Compared exactly: the expected value is computed in long double with the full pi, so a pi of
  // double precision inside the engine would show up here where long double is wider. The other
  // tilt is checked against a double and needs a tolerance.
  EXPECT_EQ(P().TiltY(), 90.0L * (kPi / 180.0L));
  EXPECT_NEAR(static_cast<double>(P().TiltX()), -std::numbers::pi / 4, 1e-15);
}

TEST_F(DrawTetraTest, TheTimerMayGoFirstWithItsOwner) {
  auto owner = std::make_unique<TFakeForm>();
  auto tetra = std::make_unique<TTetra>(owner.get(), &Box, &Canvas, kSizeDivisor, 0.0L, 0.0L);
  owner.reset();  // the window takes its timer with it
  EXPECT_EQ(tetra->Timer(), nullptr);
  tetra.reset();  // and the engine does not release it twice
}

// ---- weights to vertices ----

struct TWeightCase {
  const char* Name;
  long double Blue, Red, Green, White;
  int32_t Size;
  int32_t VBlue, VRed, VGreen, VWhite;  // signed half-diagonals
};

TEST_F(DrawTetraTest, WeightsScaleTheirDiagonals) {
  // A half-diagonal is size x weight / largest positive weight, truncated toward zero: 100 x 10 /
  // 11 = 90.9 gives 90, 100 x -10 / 11 gives -90, and 99 x 7 / 10 = 69.3 gives 69. When no weight
  // is positive there is nothing to divide by, and the size itself is used.
  const TWeightCase cases[] = {
      {"equal weights", 10, 10, 10, 10, 100, 100, 100, 100, 100},
      {"one weight largest, truncated", 10, 11, 10, 10, 100, 90, 100, 90, 90},
      {"negative weight", -5, 10, 10, 10, 100, -50, 100, 100, 100},
      {"truncates toward zero", 10, 11, -10, 10, 100, 90, 100, -90, 90},
      {"zero weight", 10, 10, 0, 10, 100, 100, 100, 0, 100},
      {"all zero", 0, 0, 0, 0, 100, 100, 100, 100, 100},
      {"all negative", -1, -2, -3, -4, 100, 100, 100, 100, 100},
      {"size zero", 10, 3, 10, 10, 0, 0, 0, 0, 0},
      {"odd size", 7, 10, 10, 10, 99, 69, 99, 99, 99},
  };
  for (const TWeightCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TTetraProbe p = P();
    p.Blue() = c.Blue;
    p.Red() = c.Red;
    p.Green() = c.Green;
    p.White() = c.White;
    // The probe writes the weights directly, so the largest weight is still the one from the
    // previous case. EndChange works it out again; without it Build would scale by a stale
    // maximum.
    Tetra->EndChange();
    const TFrameData f = p.Build(c.Size);
    const auto l = [](int32_t v) { return static_cast<long double>(v); };
    // Vertices 1 to 4 are alternate corners of a cube and form one tetrahedron; vertex k + 4 is
    // vertex k with its signs reversed and shares its half-diagonal. A negative weight therefore
    // swaps the two ends of its diagonal.
    const struct {
      int32_t Vertex;
      long double X, Y, Z;
    } expected[] = {
        {1, l(c.VBlue), l(c.VBlue), l(c.VBlue)},     {5, -l(c.VBlue), -l(c.VBlue), -l(c.VBlue)},
        {2, -l(c.VRed), -l(c.VRed), l(c.VRed)},      {6, l(c.VRed), l(c.VRed), -l(c.VRed)},
        {3, l(c.VGreen), -l(c.VGreen), -l(c.VGreen)}, {7, -l(c.VGreen), l(c.VGreen), l(c.VGreen)},
        {4, -l(c.VWhite), l(c.VWhite), -l(c.VWhite)}, {8, l(c.VWhite), -l(c.VWhite), l(c.VWhite)},
    };
    for (const auto& e : expected) {
      SCOPED_TRACE(e.Vertex);
      EXPECT_EQ(f.Base[e.Vertex].X, e.X);
      EXPECT_EQ(f.Base[e.Vertex].Y, e.Y);
      EXPECT_EQ(f.Base[e.Vertex].Z, e.Z);
    }
  }
}

TEST_F(DrawTetraTest, ScaledWeightsOutOfRangeRaise) {
  TTetraProbe p = P();
  p.Blue() = -1e12L;  // -1e13 after scaling: beyond 32 bits
  Tetra->EndChange();
  EXPECT_THROW(p.Build(100), ERangeError);
  // EndChange is not needed again, since a negative weight leaves the largest positive one at 10.
  // The two errors differ by where the value stops fitting: -1e13 still fits 64 bits and fails the
  // 32-bit range check, while -1e31 cannot be converted to an integer at all.
  p.Blue() = -1e30L;  // beyond 64 bits
  EXPECT_THROW(p.Build(100), EInvalidOp);
  p.Blue() = 0;
  p.Red() = p.Green() = p.White() = 0;
  Tetra->EndChange();  // no positive weight: every V is the size itself
  // Each diagonal needs V and -V, and the smallest 32-bit integer has no positive counterpart in
  // 32 bits.
  EXPECT_THROW(p.Build(std::numeric_limits<int32_t>::min()), EIntOverflow);
}

// ---- the change bracket ----

TEST_F(DrawTetraTest, EndChangeKeepsTheLargestPositiveWeight) {
  // The maximum has a floor of 0: with weights -1, -5, 0 and -2 it is 0, and it does not become a
  // negative number when nothing is positive. Build takes 0 as the sign to use the plain size.
  const struct {
    long double Red, Green, Blue, White, Max;
  } cases[] = {{10, 12, -3, 12, 12}, {0, 0, 0, 0, 0}, {-1, -5, 0, -2, 0}, {0.5L, -1, 0.25L, 0, 0.5L}};
  for (const auto& c : cases) {
    TTetraProbe p = P();
    Tetra->BeginChange();
    EXPECT_EQ(p.Busy(), 1);
    p.Red() = c.Red;
    p.Green() = c.Green;
    p.Blue() = c.Blue;
    p.White() = c.White;
    Tetra->EndChange();
    EXPECT_EQ(p.Busy(), 0);
    EXPECT_EQ(p.MaxWeight(), c.Max);
  }
}

TEST_F(DrawTetraTest, AFrameDuringAChangeIsSkippedWhole) {
  Tetra->DrawFrame();
  const long double angle = P().Angle();
  Canvas.Calls.clear();
  // The frame above has already drawn one random number, so the count starts again. A skipped
  // frame must not draw one either, or the jitter of later frames would shift.
  RandomCalls = 0;
  Tetra->BeginChange();
  Tetra->DrawFrame();
  EXPECT_TRUE(Canvas.Calls.empty());
  EXPECT_EQ(RandomCalls, 0);
  EXPECT_EQ(P().Angle(), angle);

  // The tick around it still runs all its other steps.
  if (!MessagesHandledWithinCalls()) GTEST_SKIP() << "messages wait here until the call returns";
  bool handled = false;
  PostToMessageLoop([&] { handled = true; });
  Tetra->TimerTick(Tetra->Timer());
  EXPECT_TRUE(handled);
  EXPECT_TRUE(Tetra->Timer()->Enabled());
  EXPECT_FALSE(Form.FDoubleBuffered);
  // The tick turns the form's double buffering on before the frame and off after it, which makes
  // two switches, even though the frame in between was skipped.
  EXPECT_EQ(Form.FSwitches, 2);
  Tetra->EndChange();
}

// ---- the frame ----

TEST_F(DrawTetraTest, AFrameAtRestDrawsTheTetrahedronAndItsLabels) {
  FrameAtRest();
  using K = TCanvasCall;
  // A point lands at x = 200 + X and y = 200 - Y, since screen rows grow downward: vertex 1 at
  // (100, 100, 100) is drawn at (300, 100) and vertex 2 at (-100, -100, 100) at (100, 300). Labels
  // in parentheses belong to vertices with negative Z, here 3 and 4.
  const struct {
    K::TKind Kind;
    int32_t X, Y;
    const char* Text;
    TColor Font;
  } expected[] = {
      {K::MoveTo, 300, 100, "", 0}, {K::LineTo, 100, 300, "", 0},  // edge 1: 1-2
      {K::MoveTo, 100, 300, "", 0}, {K::LineTo, 300, 300, "", 0},  // edge 2: 2-3
      {K::MoveTo, 300, 300, "", 0}, {K::LineTo, 100, 100, "", 0},  // edge 3: 3-4
      {K::MoveTo, 300, 100, "", 0}, {K::LineTo, 100, 100, "", 0},  // edge 4: 1-4
      {K::MoveTo, 300, 100, "", 0}, {K::LineTo, 300, 300, "", 0},  // edge 5: 1-3
      {K::MoveTo, 100, 300, "", 0}, {K::LineTo, 100, 100, "", 0},  // edge 6: 2-4
      {K::TextOut, 300, 100, "LL", clBlue},
      {K::TextOut, 100, 300, "UL", clRed},
      {K::TextOut, 300, 300, "(LR)", clGreen},
      {K::TextOut, 100, 100, "(UR)", clYellow},
  };
  // One clear, six edges of two calls each and four labels make 17 calls. The order counts as
  // well: the clear has to come first or it would wipe out the lines, and labels come last so that
  // they lie over the edges.
  ASSERT_EQ(Canvas.Calls.size(), 1 + std::size(expected));
  const TCanvasCall& clear = Canvas.Calls[0];
  EXPECT_EQ(clear.Kind, K::FillRect);
  EXPECT_EQ(clear.Rect, (TRect{0, 0, 403, 403}));
  EXPECT_EQ(clear.BrushColor, clBtnFace);
  EXPECT_EQ(clear.BrushStyle, bsSolid);
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    const TCanvasCall& call = Canvas.Calls[i + 1];
    EXPECT_EQ(call.Kind, expected[i].Kind);
    EXPECT_EQ(call.X, expected[i].X);
    EXPECT_EQ(call.Y, expected[i].Y);
    if (call.Kind == K::TextOut) {
      EXPECT_EQ(call.TextString(), expected[i].Text);
      EXPECT_EQ(call.FontColor, expected[i].Font);
      // Labels are written on the solid window-coloured brush of the clear.
      EXPECT_EQ(call.BrushColor, clBtnFace);
      EXPECT_EQ(call.BrushStyle, bsSolid);
    }
  }
  EXPECT_EQ(P().Angle(), 0.0L);
}

struct TLabelCase {
  int32_t Mode, ColorSet;
  std::vector<std::string> Texts;  // at rest: vertices 3, 4, 5 and 6 lie behind
  std::vector<TColor> Colors;
};

TEST_F(DrawTetraTest, LabelsAndColoursOfEveryModeAndColourSet) {
  const std::vector<TColor> own = {clBlue, clRed, clGreen, clWhite, clYellow, clAqua, clFuchsia, clBlack};
  const std::vector<TColor> swapped = {clYellow, clAqua, clFuchsia, clWhite, clBlue, clRed, clGreen, clBlack};
  const std::vector<std::string> names = {"LL", "UL", "(LR)", "(UP)", "(UR)", "(IN)", "OU", "DN"};
  const std::vector<std::string> swappedNames = {"UR", "oi", "(io)", "(UP)", "(LL)", "(UL)", "LR", "DN"};
  const std::vector<std::string> digits = {"6", "3", "(2)", "(1)", "(4)", "(7)", "8", "9"};
  // Mode 0 has label texts of its own, and colour sets 1 and 2 look the same in it. Its fourth
  // vertex is yellow in set 0 and white in the others, unlike vertex 4 in the other modes.
  std::vector<TLabelCase> cases = {
      {0, 0, {"LL", "UL", "(LR)", "(UR)"}, {clBlue, clRed, clGreen, clYellow}},
      {0, 1, {"ll", "ul", "(lr)", "(ur)"}, {clYellow, clAqua, clFuchsia, clWhite}},
      {0, 2, {"ll", "ul", "(lr)", "(ur)"}, {clYellow, clAqua, clFuchsia, clWhite}},
  };
  // Modes 1 to 3 share the labels of the eight vertices and differ in their edges alone, so one
  // list per colour set serves all three.
  for (int32_t mode = 1; mode <= 3; ++mode) {
    cases.push_back({mode, 0, names, own});
    cases.push_back({mode, 1, swappedNames, swapped});
    cases.push_back({mode, 2, digits, swapped});
  }
  for (const TLabelCase& c : cases) {
    // The same engine goes through all the cases and is stepped on until mode and colour set
    // match. The steps wrap around, so a case may also ask for a lower number than the one before.
    SCOPED_TRACE("mode " + std::to_string(c.Mode) + " colour set " + std::to_string(c.ColorSet));
    while (P().Mode() != c.Mode) Tetra->NextMode();
    while (P().ColorSet() != c.ColorSet) Tetra->NextColorSet();
    FrameAtRest();
    const std::vector<TCanvasCall> texts = Canvas.Of(TCanvasCall::TextOut);
    ASSERT_EQ(texts.size(), c.Texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
      EXPECT_EQ(texts[i].TextString(), c.Texts[i]) << "vertex " << i + 1;
      EXPECT_EQ(texts[i].FontColor, c.Colors[i]) << "vertex " << i + 1;
    }
  }
}

TEST_F(DrawTetraTest, EachModeDrawsItsEdges) {
  const struct {
    int32_t Mode;
    size_t Lines;
  } cases[] = {{0, 6}, {1, 12}, {2, 16}, {3, 4}};
  // The counts follow from the edge ranges: 1 to 6, 1 to 12, 1 to 16 and 13 to 16.
  for (const auto& c : cases) {
    while (P().Mode() != c.Mode) Tetra->NextMode();
    FrameAtRest();
    EXPECT_EQ(Canvas.Of(TCanvasCall::LineTo).size(), c.Lines) << "mode " << c.Mode;
  }
  // Mode 3: only the four lines through the centre, vertex k to k + 4.
  const std::vector<TCanvasCall> moves = Canvas.Of(TCanvasCall::MoveTo);
  // Mode 3 was the last case of the loop, so the canvas still holds its frame. Moving that case up
  // in the table would break the checks below.
  const std::vector<TCanvasCall> lines = Canvas.Of(TCanvasCall::LineTo);
  // Opposite vertices mirror each other about the centre (200, 200), so each line runs from (x, y)
  // to (400 - x, 400 - y).
  const int32_t expected[4][4] = {{300, 100, 100, 300}, {100, 300, 300, 100}, {300, 300, 100, 100}, {100, 100, 300, 300}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(moves[i].X, expected[i][0]);
    EXPECT_EQ(moves[i].Y, expected[i][1]);
    EXPECT_EQ(lines[i].X, expected[i][2]);
    EXPECT_EQ(lines[i].Y, expected[i][3]);
  }
}

TEST(Edges, TwoTetrahedraAndFourDiagonals) {
  // Each tetrahedron's six edges join every pair of its four vertices once.
  for (const int first : {0, 6}) {
    // The table counts from 0 while edges and vertices are numbered from 1: entries 0 to 5 join
    // vertices 1 to 4, and entries 6 to 11 join vertices 5 to 8.
    const int32_t base = first == 0 ? 1 : 5;
    bool seen[4][4] = {};
    for (int e = first; e < first + 6; ++e) {
      const int32_t a = Edges[e].First - base, b = Edges[e].Second - base;
      ASSERT_TRUE(a >= 0 && a < 4 && b >= 0 && b < 4 && a != b);
      // Four vertices have 4 x 3 / 2 = 6 pairs. Six edges without a repeat in either direction
      // must therefore cover every pair, and no separate check for a missing one is needed.
      EXPECT_FALSE(seen[a][b] || seen[b][a]);
      seen[a][b] = true;
    }
  }
  for (int32_t k = 1; k <= 4; ++k) {
    EXPECT_EQ(Edges[12 + k - 1].First, k);
    EXPECT_EQ(Edges[12 + k - 1].Second, k + 4);
  }
}

TEST_F(DrawTetraTest, DepthMarkAndScreenRounding) {
  // The negative number closest to zero. It shows that the depth mark depends on the exact sign of
  // Z, not on a rounded value. Negative zero compares equal to zero and gets no parentheses; a NaN
  // is not at or above zero and gets them.
  const long double below = std::nextafter(0.0L, -1.0L);
  const long double nan = std::numeric_limits<long double>::quiet_NaN();
  const struct {
    // Halves round to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4, so X = 3.5 is drawn at
    // 204 and Y = 3.5 at 196. The coordinate is rounded before the offset is applied.
    long double X, Y, Z;
    int32_t ScreenX, ScreenY;
    const char* Text;
  } cases[] = {
      {0.0L, 0.0L, 0.0L, 200, 200, "LL"},   {0.0L, 0.0L, -0.0L, 200, 200, "LL"},
      {0.0L, 0.0L, below, 200, 200, "(LL)"}, {0.0L, 0.0L, nan, 200, 200, "(LL)"},
      {2.5L, 2.5L, 1.0L, 202, 198, "LL"},    {3.5L, 3.5L, 1.0L, 204, 196, "LL"},
      {-2.5L, -2.5L, 1.0L, 198, 202, "LL"},  {-3.5L, 0.49999L, 1.0L, 196, 200, "LL"},
      {1000.0L, -1000.0L, 1.0L, 1200, 1200, "LL"},  // off the canvas: handed on unchanged
  };
  TTetraProbe p = P();
  // A range of one vertex, so each call to DrawLabels writes exactly one label.
  p.LastVertex() = 1;
  for (const auto& c : cases) {
    TFrameData f;
    f.Offset = 200;
    f.Rotated[1] = Point3D(c.X, c.Y, c.Z);
    Canvas.Calls.clear();
    p.DrawLabels(f);
    ASSERT_EQ(Canvas.Calls.size(), 1u);
    EXPECT_EQ(Canvas.Calls[0].X, c.ScreenX);
    EXPECT_EQ(Canvas.Calls[0].Y, c.ScreenY);
    EXPECT_EQ(Canvas.Calls[0].TextString(), c.Text);
  }
}

TEST_F(DrawTetraTest, NoLabelsWhenTheRangeIsEmpty) {
  TTetraProbe p = P();
  // A first number above the last is how an empty range is expressed.
  p.FirstVertex() = 3;
  p.LastVertex() = 2;
  TFrameData f;
  p.DrawLabels(f);
  EXPECT_TRUE(Canvas.Calls.empty());
}

TEST_F(DrawTetraTest, DrawingErrors) {
  TTetraProbe p = P();
  TFrameData f;
  f.Offset = 200;
  // Edges are numbered 1 to 16, so 0 and 17 are the nearest numbers outside on either side.
  EXPECT_THROW(p.DrawEdge(f, 0), ERangeError);
  EXPECT_THROW(p.DrawEdge(f, 17), ERangeError);
  p.LastVertex() = 1;
  const struct {
    long double X;
    int Error;  // 0 range, 1 invalid operation
  } cases[] = {{3e9L, 0}, {-3e9L, 0}, {1e30L, 1}, {std::numeric_limits<long double>::quiet_NaN(), 1}};
  // 3e9 fits a 64-bit integer but not a 32-bit screen coordinate and fails the range check. 1e30
  // and NaN have no 64-bit integer value, so the conversion itself fails.
  for (const auto& c : cases) {
    f.Rotated[1] = Point3D(c.X, 0, 0);
    if (c.Error == 0) EXPECT_THROW(p.DrawLabels(f), ERangeError);
    else EXPECT_THROW(p.DrawLabels(f), EInvalidOp);
  }
  // The 64-bit sum itself overflows.
  f.Offset = 1;
  // Just below the 64-bit limit, so the conversion still succeeds; adding the offset of 2147483647
  // set on the next line then passes the limit. Taking off 1024 keeps the value below 2^63 even
  // where long double is no wider than double.
  f.Rotated[1] = Point3D(9223372036854775807.0L - 1024.0L, 0, 0);
  f.Offset = std::numeric_limits<int32_t>::max();
  EXPECT_THROW(p.DrawLabels(f), EIntOverflow);
}

// ---- size ----

// The figure's size follows the height alone; the cleared area and the picture follow every
// change of the client size, the width alone included.
TEST_F(DrawTetraTest, SizeFollowsTheHeightAndTheSurfaceEveryChange) {
  const struct {
    int32_t Width, Height;
    int32_t Size;
    int Fits;  // how often the picture has taken the control's size so far
  } steps[] = {
      {403, 403, 100, 1},  // the first frame
      {403, 403, 100, 1},  // no change
      {600, 403, 100, 2},  // wider only
      {200, 403, 100, 3},  // narrower only
      {200, 399, 99, 4},   // lower only
      {640, 300, 75, 5},   // both
      {640, 300, 75, 5},
  };
  // One engine runs through all the rows, so each row is judged against the size the row before it
  // left, and Fits is a running total. Reordering the rows changes what is expected.
  for (const auto& step : steps) {
    Box.FWidth = step.Width;
    Box.FHeight = step.Height;
    Tetra->DrawFrame();
    SCOPED_TRACE(testing::Message() << step.Width << "x" << step.Height);
    EXPECT_EQ(P().Size(), step.Size);
    EXPECT_EQ(P().LastHeight(), step.Height);
    EXPECT_EQ(P().ClearRect(), (TRect{0, 0, step.Width, step.Height}));
    EXPECT_EQ(Box.FFits, step.Fits);
    // The frame clears exactly that area.
    ASSERT_FALSE(Canvas.Of(TCanvasCall::FillRect).empty());
    // The canvas is not cleared between rows, so the last rectangle in the record is the one from
    // this frame.
    EXPECT_EQ(Canvas.Of(TCanvasCall::FillRect).back().Rect, (TRect{0, 0, step.Width, step.Height}));
  }
}

TEST_F(DrawTetraTest, ZeroHeightAtTheFirstFrameClearsNothing) {
  Box.FHeight = 0;
  Tetra->DrawFrame();
  EXPECT_EQ(P().Size(), 0);
  ASSERT_FALSE(Canvas.Calls.empty());
  // The control is still 403 wide, yet the cleared area keeps both its dimensions at zero.
  EXPECT_EQ(Canvas.Calls[0].Rect, (TRect{0, 0, 0, 0}));
  // Every vertex sits on the origin of the canvas.
  for (const TCanvasCall& c : Canvas.Of(TCanvasCall::TextOut)) EXPECT_TRUE(c.X == 0 && c.Y == 0);
}

TEST_F(DrawTetraTest, SizeErrorsEndTheFrame) {
  // A divisor of 0 is accepted by the constructor and raises only once a frame divides the height
  // by it.
  Make(0, 0, 0);
  EXPECT_THROW(Tetra->DrawFrame(), EDivByZero);
  Make(1, 0, 0);
  Box.FHeight = std::numeric_limits<int32_t>::max();
  EXPECT_THROW(Tetra->DrawFrame(), EIntOverflow);  // the centre offset, 2 x size
  // The frame fails while measuring, before a new angle is stored.
  EXPECT_EQ(P().Angle(), 0.0L);
}

// ---- the angle ----

TEST_F(DrawTetraTest, TheAngleStepsByThreePointSixLessTheJitter) {
  // 3.6 has no exact binary form, so the assertion below first makes sure that this start value
  // plus 3.6 gives exactly 1080. The case then shows that 1080 itself already drops to 720, so the
  // limit is included.
  const long double exactly1080 = 1080.0L - 3.6L;
  ASSERT_EQ(exactly1080 + 3.6L, 1080.0L);
  const struct {
    long double Before;
    int32_t R;
    long double After;
  } cases[] = {
      {0, 0, 3.6L},
      {0, 1, 2.6L},
      {1077, 0, 720.6L},  // 1080.6 drops by 360
      {1077, 1, 1079.6L},
      {exactly1080, 0, 720.0L},
      {2000, 0, 1643.6L},  // the drop happens once per frame at most
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<double>(c.Before));
    P().Angle() = c.Before;
    NextR = c.R;
    RandomCalls = 0;
    Tetra->DrawFrame();
    // One random number per frame, whether or not the angle drops.
    EXPECT_EQ(RandomCalls, 1);
    EXPECT_NEAR(static_cast<double>(P().Angle()), static_cast<double>(c.After), 1e-12);
  }
  // The first frame of a new engine ends on the step itself, exactly.
  Make(4, 0, 0);
  NextR = 0;
  Tetra->DrawFrame();
  EXPECT_EQ(P().Angle(), 3.6L);
}

TEST(DrawTetraRun, EveryStartShowsTheSameAngles) {
  TFakeForm form;
  TFakeControl box(403, 403);
  TRecordingCanvas canvas;
  const auto run = [&] {
    // Puts the random sequence back to its start. This test leaves the engine its own random
    // source, so without the restart the second run would get other jitter and other angles.
    RandomRestart();
    TTetra tetra(&form, &box, &canvas, kSizeDivisor, 0, 0);
    std::vector<long double> angles;
    for (int i = 0; i < 700; ++i) {
      canvas.Calls.clear();
      tetra.DrawFrame();
      angles.push_back(TTetraProbe{tetra}.Angle());
    }
    return angles;
  };
  const std::vector<long double> first = run();
  EXPECT_EQ(run(), first);
  // It climbs to 1080 in about 350 frames, then stays between 720 and 1080.
  size_t firstDrop = 0;
  for (size_t i = 1; i < first.size() && firstDrop == 0; ++i)
    if (first[i] < first[i - 1]) firstDrop = i;
  EXPECT_GT(firstDrop, 320u);
  EXPECT_LT(firstDrop, 380u);
  for (size_t i = firstDrop; i < first.size(); ++i) {
    // An angle below 1080 grows by at most 3.6 before it drops by 360, so after a drop it lies
    // between 720 and 723.6 and climbs again from there.
    EXPECT_GE(first[i], 720.0L);
    EXPECT_LT(first[i], 1080.0L);
  }
}

// ---- the turns ----

// An independent reference: right-handed rotation matrices in double, applied X, Y, Z, tilt.
std::array<double, 3> Reference(std::array<double, 3> v, double ax, double ay, double az, double ty, double tx) {
  const auto rx = [](std::array<double, 3> p, double a) {
    return std::array<double, 3>{p[0], std::cos(a) * p[1] - std::sin(a) * p[2], std::sin(a) * p[1] + std::cos(a) * p[2]};
  };
  const auto ry = [](std::array<double, 3> p, double a) {
    return std::array<double, 3>{std::cos(a) * p[0] + std::sin(a) * p[2], p[1], -std::sin(a) * p[0] + std::cos(a) * p[2]};
  };
  const auto rz = [](std::array<double, 3> p, double a) {
    return std::array<double, 3>{std::cos(a) * p[0] - std::sin(a) * p[1], std::sin(a) * p[0] + std::cos(a) * p[1], p[2]};
  };
  // Read from the inside out: the turns about X, Y and Z come first, then the tilt about Y, then
  // the tilt about X. Rotations do not commute, so another order would give other points.
  return rx(ry(rz(ry(rx(v, ax), ay), az), ty), tx);
}

TEST_F(DrawTetraTest, SlowAxesTurnByAThirdAndTheTiltComesLast) {
  const struct {
    bool X, Y, Z;
    double TiltY, TiltX;  // degrees
  } cases[] = {
      {true, true, true, 0, 0},   {false, true, true, 0, 0}, {true, false, true, 0, 0},
      {true, true, false, 0, 0},  {false, false, false, 0, 0}, {true, true, true, 30, 0},
      {false, true, false, 20, -35},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.X) + std::to_string(c.Y) + std::to_string(c.Z) + " tilt " +
                 std::to_string(c.TiltY) + "," + std::to_string(c.TiltX));
    Make(4, c.TiltY, c.TiltX);
    TTetraProbe p = P();
    Tetra->NextMode();  // all eight vertices
    Tetra->DrawFrame();  // sets the size: 100
    p.SpinX() = c.X;
    p.SpinY() = c.Y;
    p.SpinZ() = c.Z;
    NextR = 0;
    const TFrameData f = p.Step(896.4L);  // steps to 900 degrees
    const double a = static_cast<double>(f.Angle) * std::numbers::pi / 180.0;
    const double deg = std::numbers::pi / 180.0;
    for (int32_t i = 1; i <= 8; ++i) {
      const TPoint3D& b = f.Base[i];
      // An axis whose spin is on turns by the whole angle, one whose spin is off by a third of it:
      // 900 degrees, which is a half turn, against 300.
      const auto r = Reference({double(b.X), double(b.Y), double(b.Z)}, c.X ? a : a / 3, c.Y ? a : a / 3,
                               c.Z ? a : a / 3, c.TiltY * deg, c.TiltX * deg);
      EXPECT_NEAR(static_cast<double>(f.Rotated[i].X), r[0], 1e-9) << "vertex " << i;
      EXPECT_NEAR(static_cast<double>(f.Rotated[i].Y), r[1], 1e-9) << "vertex " << i;
      EXPECT_NEAR(static_cast<double>(f.Rotated[i].Z), r[2], 1e-9) << "vertex " << i;
    }
  }
  // A worked case: X slow at 900 degrees turns X by 300 and Y, Z by a half turn.
  Make(4, 0, 0);
  Tetra->DrawFrame();
  P().SpinX() = false;
  const TFrameData f = P().Step(896.4L);
  // Vertex 1 starts at (100, 100, 100). The X turn of 300 degrees gives Y = 50 + 86.6 = 136.6 and
  // Z = -86.6 + 50 = -36.6. The half turn about Y makes X -100 and Z 36.6, and the half turn about
  // Z brings X back to 100 and makes Y -136.6.
  EXPECT_NEAR(static_cast<double>(f.Rotated[1].X), 100.0, 1e-9);
  EXPECT_NEAR(static_cast<double>(f.Rotated[1].Y), -136.6025403784, 1e-9);
  EXPECT_NEAR(static_cast<double>(f.Rotated[1].Z), 36.6025403784, 1e-9);
}

TEST_F(DrawTetraTest, OnlyTheVerticesInRangeAreTurned) {
  Tetra->DrawFrame();
  const TFrameData f = P().Step(10.0L);  // mode 0: vertices 1 to 4
  for (int32_t i = 5; i <= 8; ++i) EXPECT_TRUE(f.Rotated[i].X == 0 && f.Rotated[i].Y == 0 && f.Rotated[i].Z == 0);
  // Makes sure that the zeros above mean untouched vertices and not a step that turned nothing.
  EXPECT_NE(f.Rotated[4].X, 0.0L);
  P().FirstEdge() = 5;
  P().LastEdge() = 4;
  Canvas.Calls.clear();
  // Step turns the vertices and draws the edges; the clear and the labels are not part of it, so
  // with no edges the record stays empty.
  P().Step(10.0L);
  EXPECT_TRUE(Canvas.Calls.empty());  // no edge when the range is empty
}

// ---- commands ----

struct TState {
  // A snapshot of what a key can change. The defaulted comparison covers every field, so a command
  // that also alters something it should not fails the test.
  long double Red, Green, Blue, White, Max;
  bool SpinX, SpinY, SpinZ;
  int32_t Mode, ColorSet, LastVertex, FirstEdge, LastEdge;
  bool Running;
  long double Angle;
  friend bool operator==(const TState&, const TState&) = default;
};

// Lets a failed comparison print readable values; without it the test framework would show the raw
// bytes of the struct.
std::ostream& operator<<(std::ostream& os, const TState& s) {
  return os << "weights " << double(s.Red) << "," << double(s.Green) << "," << double(s.Blue) << ","
            << double(s.White) << " max " << double(s.Max) << " spin " << s.SpinX << s.SpinY << s.SpinZ
            << " mode " << s.Mode << " set " << s.ColorSet << " ranges " << s.LastVertex << "," << s.FirstEdge
            << "," << s.LastEdge << " running " << s.Running << " angle " << double(s.Angle);
}

TState StateOf(TTetra& t) {
  TTetraProbe p{t};
  return TState{p.Red(), p.Green(), p.Blue(), p.White(), p.MaxWeight(), p.SpinX(), p.SpinY(),
                p.SpinZ(), p.Mode(), p.ColorSet(), p.LastVertex(), p.FirstEdge(), p.LastEdge(),
                t.Timer()->Enabled(), p.Angle()};
}

TEST_F(DrawTetraTest, EachCharacterHasItsCommand) {
  const TState start = StateOf(*Tetra);
  // Copies the start state and applies one change, so each expected state also says that
  // everything else stays as it was.
  const auto with = [&](auto change) {
    TState s = start;
    change(s);
    return s;
  };
  // Raising a weight to 11 raises the maximum with it, while lowering one to 9 leaves the maximum
  // at 10, because the other three weights are still 10. The key 0 on a new engine gives the start
  // state again.
  const struct {
    char Key;
    TState Expected;
  } cases[] = {
      {'R', with([](TState& s) { s.Red = 11, s.Max = 11; })},
      {'r', with([](TState& s) { s.Red = 9; })},
      {'G', with([](TState& s) { s.Green = 11, s.Max = 11; })},
      {'g', with([](TState& s) { s.Green = 9; })},
      {'B', with([](TState& s) { s.Blue = 11, s.Max = 11; })},
      {'b', with([](TState& s) { s.Blue = 9; })},
      {'W', with([](TState& s) { s.White = 11, s.Max = 11; })},
      {'w', with([](TState& s) { s.White = 9; })},
      {'X', with([](TState& s) { s.SpinX = false; })},
      {'x', with([](TState& s) { s.SpinX = false; })},
      {'Y', with([](TState& s) { s.SpinY = false; })},
      {'y', with([](TState& s) { s.SpinY = false; })},
      {'Z', with([](TState& s) { s.SpinZ = false; })},
      {'z', with([](TState& s) { s.SpinZ = false; })},
      {'C', with([](TState& s) { s.ColorSet = 1; })},
      {'c', with([](TState& s) { s.ColorSet = 1; })},
      {'M', with([](TState& s) { s.Mode = 1, s.LastVertex = 8, s.LastEdge = 12; })},
      {'m', with([](TState& s) { s.Mode = 1, s.LastVertex = 8, s.LastEdge = 12; })},
      {' ', with([](TState& s) { s.Running = false; })},
      {'0', start},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("key '") + c.Key + "'");
    Make(4, 0, 0);
    Tetra->KeyCommand(c.Key);
    EXPECT_EQ(StateOf(*Tetra), c.Expected);
    EXPECT_EQ(TTetraProbe{*Tetra}.Busy(), 0);
  }
}

TEST_F(DrawTetraTest, CharactersWithoutACommandChangeNothing) {
  const TState start = StateOf(*Tetra);
  // The last two codes lie above 127 and are negative where char is signed, which would matter to
  // a lookup indexed by the character.
  for (const char key : {'1', '2', '5', '9', '*', 'q', 'A', 'n', '+', '-', '\r', '\x1b', '\b', '\t', '\0',
                         static_cast<char>(0xE9), static_cast<char>(0xFF)}) {
    Tetra->KeyCommand(key);
    EXPECT_EQ(StateOf(*Tetra), start) << "key code " << int(static_cast<unsigned char>(key));
  }
}

TEST_F(DrawTetraTest, WeightsHaveNoBounds) {
  // Eleven steps down from 10 end at -1. The maximum stays 10 until the loop below has brought the
  // other three weights to 0.
  for (int i = 0; i < 11; ++i) Tetra->KeyCommand('r');
  EXPECT_EQ(P().Red(), -1.0L);
  EXPECT_EQ(P().MaxWeight(), 10.0L);
  for (const char k : {'g', 'b', 'w'})
    for (int i = 0; i < 10; ++i) Tetra->KeyCommand(k);
  EXPECT_EQ(P().MaxWeight(), 0.0L);  // nothing positive is left
}

TEST_F(DrawTetraTest, ResetRestoresWeightsAndSpinsOnly) {
  // Leaves mode 2, colour set 1, red at 11, green at 9, the X and Z spins off and the timer
  // paused, so that what the reset restores can be told from what it keeps.
  for (const char k : {'m', 'm', 'c', 'R', 'g', 'x', 'Z', ' '}) Tetra->KeyCommand(k);
  P().Angle() = 500.0L;
  Tetra->KeyCommand('0');
  TState s = StateOf(*Tetra);
  EXPECT_EQ(s.Red, 10.0L);
  EXPECT_EQ(s.Green, 10.0L);
  EXPECT_EQ(s.Max, 10.0L);
  EXPECT_TRUE(s.SpinX && s.SpinY && s.SpinZ);
  EXPECT_EQ(s.Mode, 2);
  EXPECT_EQ(s.ColorSet, 1);
  EXPECT_EQ(s.Angle, 500.0L);
  EXPECT_FALSE(s.Running);  // still paused
}

TEST_F(DrawTetraTest, ModesAndColourSetsCycle) {
  // The engine starts in mode 0, so the first key leads to mode 1 and the fourth wraps around to
  // 0. Mode 3 draws four edges but keeps all eight vertices, since each diagonal joins vertex k to
  // k + 4.
  const struct {
    int32_t Mode, FirstVertex, LastVertex, FirstEdge, LastEdge;
  } modes[] = {{1, 1, 8, 1, 12}, {2, 1, 8, 1, 16}, {3, 1, 8, 13, 16}, {0, 1, 4, 1, 6}};
  for (const auto& m : modes) {
    Tetra->KeyCommand('M');
    TTetraProbe p = P();
    EXPECT_EQ(p.Mode(), m.Mode);
    EXPECT_EQ(p.FirstVertex(), m.FirstVertex);
    EXPECT_EQ(p.LastVertex(), m.LastVertex);
    EXPECT_EQ(p.FirstEdge(), m.FirstEdge);
    EXPECT_EQ(p.LastEdge(), m.LastEdge);
  }
  for (const int32_t set : {1, 2, 0}) {
    Tetra->KeyCommand('C');
    EXPECT_EQ(P().ColorSet(), set);
  }
}

// ---- the tick, pause and errors ----

TEST_F(DrawTetraTest, ATickDrawsAFrameAndStartsTheNextInterval) {
  Tetra->TimerTick(Tetra->Timer());
  EXPECT_EQ(P().Angle(), 3.6L);
  EXPECT_TRUE(Tetra->Timer()->Enabled());
  EXPECT_FALSE(Form.FDoubleBuffered);
  EXPECT_EQ(Form.FSwitches, 2);
}

TEST_F(DrawTetraTest, ATickFromElsewhereLeavesTheTimerAlone) {
  TObject other;
  Tetra->KeyCommand(' ');
  // The sender is not the engine's timer: the frame is drawn all the same, but a paused timer
  // stays paused. The null sender below shows the same for a running one.
  Tetra->TimerTick(&other);
  EXPECT_EQ(P().Angle(), 3.6L);
  EXPECT_FALSE(Tetra->Timer()->Enabled());
  Tetra->KeyCommand(' ');
  Tetra->TimerTick(nullptr);
  EXPECT_TRUE(Tetra->Timer()->Enabled());
}

TEST_F(DrawTetraTest, PauseBetweenTicksTogglesTheTimer) {
  Tetra->KeyCommand(' ');
  EXPECT_FALSE(Tetra->Timer()->Enabled());
  Tetra->KeyCommand(' ');
  EXPECT_TRUE(Tetra->Timer()->Enabled());
}

TEST_F(DrawTetraTest, PauseHandledInsideATickHolds) {
  if (!MessagesHandledWithinCalls()) GTEST_SKIP() << "messages wait here until the call returns";
  // Spaces typed while a frame is drawn wait in the queue and are handled by the tick's pump.
  const struct {
    int Spaces;
    bool RunningAfter;
  } cases[] = {{0, true}, {1, false}, {2, true}, {3, false}};
  // Each space toggles the pause, so an odd number leaves the timer stopped and an even number
  // leaves it running. The tick must not simply switch its timer back on at the end, or a pause
  // handled in its pump would be lost.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Spaces);
    Make(4, 0, 0);
    for (int i = 0; i < c.Spaces; ++i)
      PostToMessageLoop([this] { Tetra->KeyCommand(' '); });
    Tetra->TimerTick(Tetra->Timer());
    EXPECT_EQ(Tetra->Timer()->Enabled(), c.RunningAfter);
  }
  // A paused animation resumes with the next space between ticks.
  Tetra->KeyCommand(' ');
  // The last case, three spaces, left the engine paused, which is why a single space starts it
  // again.
  EXPECT_TRUE(Tetra->Timer()->Enabled());
}

TEST_F(DrawTetraTest, PauseDuringARealFrameStopsTheAnimation) {
  if (!MessagesHandledWithinCalls()) GTEST_SKIP() << "messages wait here until the call returns";
  // The real timer and message loop: a space arrives while the first frame is being drawn.
  class TTypingCanvas : public TRecordingCanvas {
  public:
    std::function<void()> OnText;
    void TextOut(int32_t x, int32_t y, std::string_view text) override {
      TRecordingCanvas::TextOut(x, y, text);
      // The callback is emptied before it is called, so the first label posts one space and later
      // labels post none.
      if (OnText) std::exchange(OnText, nullptr)();
    }
  } canvas;
  // The fixture's own engine is alive as well and its timer may tick meanwhile, but it draws on
  // the fixture's canvas, so the counts below belong to this engine alone.
  TTetra tetra(&Form, &Box, &canvas, kSizeDivisor, 0, 0);
  canvas.OnText = [&] { PostToMessageLoop([&] { tetra.KeyCommand(' '); }); };
  // The interval is 72 ms, so a running timer would fit about eight ticks into this time. Each
  // frame clears once, so the number of filled rectangles is the number of frames.
  ProcessMessagesFor(600);  // time for several ticks, were it still running
  EXPECT_EQ(canvas.Of(TCanvasCall::FillRect).size(), 1u);
  EXPECT_FALSE(tetra.Timer()->Enabled());
  tetra.KeyCommand(' ');
  EXPECT_TRUE(ProcessMessagesUntil([&] { return canvas.Of(TCanvasCall::FillRect).size() >= 2; }, 2000));
  tetra.Timer()->SetEnabled(false);
}

TEST_F(DrawTetraTest, AFrameErrorStopsTheAnimationUntilThePauseCommand) {
  Tetra->TimerTick(Tetra->Timer());
  const long double angle = P().Angle();
  // The vertices are numbered 1 to 8, so 9 makes the turn raise an error in the middle of the
  // frame.
  P().LastVertex() = 9;  // the turn reaches a vertex that does not exist
  EXPECT_THROW(Tetra->TimerTick(Tetra->Timer()), ERangeError);
  // A failed frame does not store its new angle, so the animation later goes on from where it
  // stood.
  EXPECT_EQ(P().Angle(), angle);
  EXPECT_FALSE(Tetra->Timer()->Enabled());
  // Double buffering is still on, because the error leaves the tick before the step that turns it
  // off.
  EXPECT_TRUE(Form.FDoubleBuffered);
  P().LastVertex() = 4;
  Tetra->KeyCommand(' ');  // one pause command starts it again
  EXPECT_TRUE(Tetra->Timer()->Enabled());
  Tetra->TimerTick(Tetra->Timer());
  EXPECT_EQ(P().Angle(), angle + 3.6L);
}

TEST_F(DrawTetraTest, AFrameAllocatesNothing) {
  // Each pass ends with NextMode, so the four passes cover modes 0 to 3, with their different
  // labels and edge ranges.
  for (int mode = 0; mode < 4; ++mode) {
    Tetra->DrawFrame();  // the first frame of a mode may settle things
    Canvas.Calls.clear();
    gAllocations = 0;
    // The recording canvas uses the same operator new, so an allocation made while it notes a call
    // would be counted along with the engine's.
    gCountAllocations = true;
    for (int i = 0; i < 50; ++i) Tetra->DrawFrame();
    gCountAllocations = false;
    EXPECT_EQ(gAllocations.load(), 0) << "mode " << mode;
    Tetra->NextMode();
  }
}


// ---- the view, the zoom and redraws ----

// A frame's lines and labels as text, to compare two frames whole.
std::string FrameText(const std::vector<TCanvasCall>& calls) {
  std::string text;
  for (const TCanvasCall& c : calls) {
    switch (c.Kind) {
      case TCanvasCall::MoveTo: text += "M" + std::to_string(c.X) + "," + std::to_string(c.Y) + " "; break;
      case TCanvasCall::LineTo: text += "L" + std::to_string(c.X) + "," + std::to_string(c.Y) + " "; break;
      case TCanvasCall::TextOut:
        text += "T" + c.TextString() + "@" + std::to_string(c.X) + "," + std::to_string(c.Y) + "/" +
                std::to_string(c.FontColor) + "/" + std::to_string(c.FontHalo) + " ";
        break;
      case TCanvasCall::FillRect: text += "F "; break;
    }
  }
  return text;
}

class DrawTetraViewTest : public DrawTetraTest {
protected:
  // The calls of what the action draws.
  template <class F>
  std::string Drawn(F action) {
    Canvas.Calls.clear();
    action();
    return FrameText(Canvas.Calls);
  }
  // Both tetrahedra, a few frames into the spin, paused.
  void PausedInMotion() {
    Tetra->NextMode();
    NextR = 1;
    for (int i = 0; i < 3; ++i) Tetra->DrawFrame();
    Tetra->Timer()->SetEnabled(false);
  }
};

TEST_F(DrawTetraViewTest, ARedrawDrawsTheFrameShownWithoutMovingTheSpinOn) {
  PausedInMotion();
  const std::string last = Drawn([&] { Tetra->DrawFrame(); });
  const long double angle = P().Angle();
  const int randoms = RandomCalls;
  const int64_t frames = Tetra->FramesDrawn();
  EXPECT_EQ(Drawn([&] { Tetra->Redraw(); }), last);
  EXPECT_EQ(P().Angle(), angle);
  EXPECT_EQ(RandomCalls, randoms);
  EXPECT_EQ(Tetra->FramesDrawn(), frames + 1);
  // The next frame goes on from where the spin was, as if no redraw had come between.
  Tetra->DrawFrame();
  EXPECT_EQ(P().Angle(), angle + 3.6L - 1.0L);
}

TEST_F(DrawTetraViewTest, PausedEveryCommandThatChangesTheFigureShowsAtOnce) {
  const struct {
    char Key;
    bool Draws;
  } cases[] = {
      {'R', true}, {'r', true}, {'G', true}, {'g', true}, {'B', true}, {'b', true}, {'W', true},
      {'w', true}, {'X', true}, {'y', true}, {'Z', true}, {'c', true}, {'M', true}, {'0', true},
      {'q', false}, {'*', false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("key ") + c.Key);
    SetUp();
    PausedInMotion();
    const long double angle = P().Angle();
    const int randoms = RandomCalls;
    const int64_t frames = Tetra->FramesDrawn();
    Tetra->KeyCommand(c.Key);
    EXPECT_EQ(Tetra->FramesDrawn(), frames + (c.Draws ? 1 : 0));
    EXPECT_EQ(P().Angle(), angle);
    EXPECT_EQ(RandomCalls, randoms);
    // Running, the next frame shows it: nothing is drawn now.
    Tetra->Timer()->SetEnabled(true);
    Tetra->KeyCommand(c.Key);
    EXPECT_EQ(Tetra->FramesDrawn(), frames + (c.Draws ? 1 : 0));
  }
}

TEST_F(DrawTetraViewTest, PauseAndResumeDrawNothing) {
  PausedInMotion();
  const int64_t frames = Tetra->FramesDrawn();
  Tetra->KeyCommand(' ');
  Tetra->KeyCommand(' ');
  EXPECT_EQ(Tetra->FramesDrawn(), frames);
  EXPECT_TRUE(Tetra->Paused());
}

// A canvas that asks for a redraw from inside the frame it is drawing, once.
class TRedrawingCanvas : public TRecordingCanvas {
public:
  void LineTo(int32_t x, int32_t y) override {
    TRecordingCanvas::LineTo(x, y);
    if (Tetra && !Asked) {
      Asked = true;
      Tetra->TurnView(5, 0);
    }
  }
  TTetra* Tetra = nullptr;
  bool Asked = false;
};

TEST_F(DrawTetraViewTest, ARedrawAskedForDuringAFrameFollowsItsEnd) {
  TRedrawingCanvas canvas;
  TTetra tetra(&Form, &Box, &canvas, 4, 0, 0);
  tetra.SetRandomSource([](int32_t) { return 0; });
  canvas.Tetra = &tetra;
  tetra.DrawFrame();
  EXPECT_EQ(tetra.FramesDrawn(), 2);
  // The first frame whole (one clear, six edges, four labels), then the second.
  const std::vector<TCanvasCall> fills = canvas.Of(TCanvasCall::FillRect);
  ASSERT_EQ(fills.size(), 2u);
  EXPECT_EQ(canvas.Calls[1 + 12 + 4].Kind, TCanvasCall::FillRect);
  EXPECT_EQ(tetra.ViewY(), 5.0L);
}

TEST_F(DrawTetraViewTest, ARedrawAskedForDuringAChangeFollowsItsEnd) {
  PausedInMotion();
  const int64_t frames = Tetra->FramesDrawn();
  Tetra->BeginChange();
  Tetra->SetView(30, 0);
  EXPECT_EQ(Tetra->FramesDrawn(), frames);
  Tetra->EndChange();
  EXPECT_EQ(Tetra->FramesDrawn(), frames + 1);
}

TEST_F(DrawTetraViewTest, TheViewIsTheTiltTheEngineWasMadeWith) {
  const struct {
    long double Y, X;
  } cases[] = {{15, 0}, {0, -10}, {37.5L, 61}, {-170, 95}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(double(c.Y)) + "," + std::to_string(double(c.X)));
    Make(4, c.Y, c.X);
    P().Angle() = 40;
    const std::string made = Drawn([&] { Tetra->Redraw(); });
    Make(4, 0, 0);
    P().Angle() = 40;
    Tetra->SetView(c.Y, c.X);
    EXPECT_EQ(Drawn([&] { Tetra->Redraw(); }), made);
    EXPECT_EQ(P().TiltY(), c.Y * (kPi / 180.0L));
  }
}

TEST_F(DrawTetraViewTest, TurnsKeepTheViewWithinAWholeTurnAndComeBackExactly) {
  PausedInMotion();
  const std::string before = Drawn([&] { Tetra->Redraw(); });
  for (int i = 0; i < 3; ++i) Tetra->TurnView(kViewKeyStep, 0);
  EXPECT_EQ(Tetra->ViewY(), 15.0L);
  EXPECT_NE(Drawn([&] { Tetra->Redraw(); }), before);
  for (int i = 0; i < 3; ++i) Tetra->TurnView(-kViewKeyStep, 0);
  EXPECT_EQ(Drawn([&] { Tetra->Redraw(); }), before);

  const struct {
    long double Set, Kept;
  } wraps[] = {{180, -180}, {-180, -180}, {190, -170}, {-190, 170}, {725, 5}, {-1e6L, 80}, {179.5L, 179.5L}};
  for (const auto& w : wraps) {
    Tetra->SetView(w.Set, w.Set);
    EXPECT_EQ(Tetra->ViewY(), w.Kept) << double(w.Set);
    EXPECT_EQ(Tetra->ViewX(), w.Kept) << double(w.Set);
  }
  // Not a number is no view.
  Tetra->SetView(std::numeric_limits<long double>::quiet_NaN(), 0);
  EXPECT_EQ(Tetra->ViewY(), 179.5L);
}

// The point nearest the viewer moves the way the pointer does, by as much.
TEST_F(DrawTetraViewTest, ADragMovesTheFrontOfTheFigureWithThePointer) {
  Tetra->NextMode();
  Tetra->Timer()->SetEnabled(false);
  Tetra->Redraw();  // angle 0: the cube square to the screen, its size 100
  const long double radius = 100.0L * std::sqrt(3.0L);
  const struct {
    double Dx, Dy;
  } drags[] = {{30, 0}, {-12, 0}, {0, 20}, {0, -8}};
  for (const auto& d : drags) {
    Tetra->ResetView();
    Tetra->DragView(d.Dx, d.Dy);
    EXPECT_NEAR(double(P().TiltY()), d.Dx / double(radius), 1e-12);
    EXPECT_NEAR(double(P().TiltX()), d.Dy / double(radius), 1e-12);
    // A point in front of the centre, on the figure's sphere, as the view turns it.
    const TPoint3D front = Tilt(Point3D(0, 0, radius), P().TiltY(), P().TiltX());
    EXPECT_NEAR(double(front.X), d.Dx, 0.01 * std::abs(d.Dx) + 1e-9);
    EXPECT_NEAR(double(-front.Y), d.Dy, 0.01 * std::abs(d.Dy) + 1e-9);  // the screen's y grows downward
  }
}

TEST_F(DrawTetraViewTest, TheZoomScalesTheFigureAboutItsCentre) {
  Tetra->Timer()->SetEnabled(false);
  const auto labels = [&](long double zoom) {
    Tetra->SetZoom(zoom);
    Canvas.Calls.clear();
    P().Angle() = 0;
    Tetra->Redraw();
    return Canvas.Of(TCanvasCall::TextOut);
  };
  const std::vector<TCanvasCall> one = labels(1);
  ASSERT_EQ(one.size(), 4u);
  const struct {
    long double Zoom, Kept;
  } cases[] = {{2, 2}, {0.5L, 0.5L}, {4, 4}, {10, 4}, {0.25L, 0.25L}, {0.01L, 0.25L}, {-3, 0.25L}};
  for (const auto& c : cases) {
    SCOPED_TRACE(double(c.Zoom));
    const std::vector<TCanvasCall> zoomed = labels(c.Zoom);
    EXPECT_EQ(Tetra->Zoom(), c.Kept);
    ASSERT_EQ(zoomed.size(), 4u);
    // Every label as far from the centre (201, 201 less the frame's offset of 2 half-edges) times the zoom.
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_NEAR(zoomed[i].X - 200, (one[i].X - 200) * double(c.Kept), 1.0);
      EXPECT_NEAR(zoomed[i].Y - 200, (one[i].Y - 200) * double(c.Kept), 1.0);
    }
  }
  Tetra->SetZoom(1);
  Tetra->ZoomSteps(4);
  EXPECT_NEAR(double(Tetra->Zoom()), 2.0, 1e-15);
  Tetra->ZoomSteps(-8);
  EXPECT_NEAR(double(Tetra->Zoom()), 0.5, 1e-15);
  Tetra->ZoomBy(0);  // no factor at all changes nothing
  EXPECT_NEAR(double(Tetra->Zoom()), 0.5, 1e-15);
  Tetra->ResetView();
  EXPECT_EQ(Tetra->Zoom(), 1.0L);
  EXPECT_EQ(FrameText(labels(1)), FrameText(one));
}

// A label whose colour is too close to the window's gets a halo of black or white, whichever stands
// out more from it; the others none.
TEST_F(DrawTetraViewTest, LabelsTooCloseToTheWindowsColourGetAHalo) {
  const struct {
    TColor Window;
    int ColorSet;
    std::vector<std::pair<TColor, TColor>> LabelHalo;  // a label's colour and its halo
  } cases[] = {
      {RGB(0xF0, 0xF0, 0xF0), 0,
       {{clBlue, clNone}, {clRed, clNone}, {clGreen, clNone}, {clWhite, clBlack}, {clYellow, clBlack},
        {clAqua, clBlack}, {clFuchsia, clBlack}, {clBlack, clNone}}},
      {RGB(0x20, 0x20, 0x20), 0,
       {{clBlue, clWhite}, {clRed, clNone}, {clGreen, clNone}, {clWhite, clNone}, {clYellow, clNone},
        {clAqua, clNone}, {clFuchsia, clNone}, {clBlack, clWhite}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.Window));
    Form.FColor = c.Window;
    Tetra->NextMode();
    Canvas.Calls.clear();
    Tetra->DrawFrame();
    const std::vector<TCanvasCall> texts = Canvas.Of(TCanvasCall::TextOut);
    ASSERT_EQ(texts.size(), 8u);
    for (size_t i = 0; i < 8; ++i) {
      EXPECT_EQ(texts[i].FontColor, c.LabelHalo[i].first) << i;
      EXPECT_EQ(texts[i].FontHalo, c.LabelHalo[i].second) << i;
      if (texts[i].FontHalo != clNone) EXPECT_GE(ContrastRatio(texts[i].FontColor, texts[i].FontHalo), 3.0);
      else EXPECT_GE(ContrastRatio(texts[i].FontColor, c.Window), 3.0);
    }
    Tetra->NextMode();
    Tetra->NextMode();
    Tetra->NextMode();
  }
}

}  // namespace
