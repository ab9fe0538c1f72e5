// The figure's state as text: what it writes, what it refuses and why, and that an engine given a
// state draws and goes on exactly as the engine it came from.
#include "FigureState.h"

#include "FigureImage.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>
#include <vector>

namespace {

// A default-constructed state pins the whole layout: the leading A, then nine fields in a fixed
// order, each begun by its own letter and parted by '_'. Commas part the values inside a field.
TEST(FigureState, StartStateHasItsText) {
  EXPECT_EQ(FormatFigureState(TFigureState{}), "A_w10,10,10,10_sxyz_m0_c0_p0_v0,0_z1_a0_t0");
}

// Every field at its edges and values with every digit the platform's long double has.
TEST(FigureState, TextReadsBackToTheSameState) {
  // 500 steps of each size add up to about 3100, and the remainder by 1080 leaves about 940.
  // Neither step is exact in binary, so the sum carries rounding that a text with too few digits
  // would lose.
  long double noisy = 0.0L;  // a sum such as the spin's, with rounding in its last bits
  for (int i = 0; i < 1000; ++i) noisy += (i % 2 ? 3.6L : 2.6L);
  noisy = std::fmod(noisy, 1080.0L);
  // Starts from the default state and applies one change, so each case below differs only in the
  // fields it names.
  const auto with = [](auto change) {
    TFigureState s;
    change(s);
    return s;
  };
  // The edges are the last accepted values: weights of 100000 either way, a view from -180 up to
  // but not including 180, a zoom from 0.25 to 4 and an angle just under 1080. Their neighbours
  // outside are among the refused texts further down.
  const std::vector<TFigureState> states = {
      TFigureState{},
      with([](TFigureState& s) { s.Red = -100000, s.Green = 100000, s.Blue = 0, s.White = -1; }),
      with([](TFigureState& s) { s.SpinX = s.SpinY = s.SpinZ = false; }),
      with([](TFigureState& s) { s.SpinX = false, s.SpinZ = false; }),
      with([](TFigureState& s) { s.Mode = 3, s.ColorSet = 2, s.Paused = true; }),
      with([](TFigureState& s) { s.ViewY = -180.0L, s.ViewX = 179.99999999999999L; }),
      with([&](TFigureState& s) { s.ViewY = noisy / 7.0L - 150.0L, s.ViewX = 1e-9L / 3.0L; }),
      with([](TFigureState& s) { s.Zoom = 0.25L; }),
      with([](TFigureState& s) { s.Zoom = 4.0L; }),
      with([](TFigureState& s) { s.Zoom = std::pow(kZoomStep, 3.0L); }),
      with([&](TFigureState& s) { s.Angle = noisy, s.Ticks = 1000; }),
      with([](TFigureState& s) { s.Angle = std::nextafter(1080.0L, 0.0L), s.Ticks = kMaxStateTicks; }),
  };
  for (const TFigureState& state : states) {
    const std::string text = FormatFigureState(state);
    SCOPED_TRACE(text);
    // The writer must stay within the length the reader accepts, even when several numbers need
    // all their digits.
    EXPECT_LE(text.size(), kMaxStateLength);
    const TParsedFigureState back = ParseFigureState(text);
    ASSERT_TRUE(back.State) << back.Error;
    // Exact equality, with no tolerance: one lost bit in an angle or a view fails here.
    EXPECT_EQ(*back.State, state);
  }
}

TEST(FigureState, NumbersHaveTheFewestDigitsThatReadBack) {
  EXPECT_EQ(ShortestDecimal(0.0L), "0");
  // The sign of a negative zero is dropped. The round trip still holds, because the two zeros
  // compare equal.
  EXPECT_EQ(ShortestDecimal(-0.0L), "0");
  EXPECT_EQ(ShortestDecimal(-25.0L), "-25");
  EXPECT_EQ(ShortestDecimal(0.25L), "0.25");
  EXPECT_EQ(ShortestDecimal(1.5L), "1.5");
  // 3.6 has no exact binary value, yet two digits are enough to read back to the same long double.
  EXPECT_EQ(ShortestDecimal(3.6L), "3.6");
  const long double third = 1.0L / 3.0L;
  const std::string text = ShortestDecimal(third);
  EXPECT_EQ(ReadDecimal(text), third);
  EXPECT_NE(ReadDecimal(text.substr(0, text.size() - 1)), third);  // one digit fewer is another number
}

// Read the same whatever the locale says a decimal point is.
TEST(FigureState, NumbersReadTheSameInEveryLocale) {
  // Copied into a string because a later setlocale call may overwrite the text the pointer refers
  // to.
  const std::string before = std::setlocale(LC_NUMERIC, nullptr);
  // The second name is tried only if the first is unknown. A failed call leaves the locale as it
  // was, so the skip has nothing to restore.
  if (std::setlocale(LC_NUMERIC, "fr_FR.utf8") == nullptr && std::setlocale(LC_NUMERIC, "French_France.1252") == nullptr)
    GTEST_SKIP() << "no locale with a decimal comma here";
  // The comma parts the two view values and the point is the decimal sign; a reader that followed
  // this locale would stop at 12 in "12.5".
  const TParsedFigureState parsed = ParseFigureState("A_w10,10,10,10_sxyz_m0_c0_p0_v12.5,-0.75_z1.25_a3.6_t1");
  // Restored before the first assertion, since a failing ASSERT returns at once and would leave
  // the decimal comma to the tests that follow.
  std::setlocale(LC_NUMERIC, before.c_str());
  ASSERT_TRUE(parsed.State) << parsed.Error;
  EXPECT_EQ(parsed.State->ViewY, 12.5L);
  EXPECT_EQ(parsed.State->ViewX, -0.75L);
  EXPECT_EQ(parsed.State->Zoom, 1.25L);
  EXPECT_EQ(parsed.State->Angle, 3.6L);
}

struct TBadState {
  std::string Text;
  std::string Reason;  // part of the message
};

TEST(FigureState, WrongTextsAreRefusedWithTheirReason) {
  // Most texts below are this one with a single thing changed, and it is itself checked to parse,
  // so a refusal comes from the change.
  const std::string good = "A_w10,10,10,10_sxyz_m0_c0_p0_v0,0_z1_a0_t0";
  // Field numbers count from 1 after the leading A, so with c0 and m0 swapped the third field is
  // the wrong one. A trailing '_' counts as a tenth, empty field. The form matters as well as the
  // value: "m00" is refused although it would be mode 0.
  const std::vector<TBadState> cases = {
      {"", "empty"},
      {std::string(201, 'A'), "201 characters long"},
      {"B_w10,10,10,10_sxyz_m0_c0_p0_v0,0_z1_a0_t0", "begins with 'B'"},
      {"a_w10,10,10,10_sxyz_m0_c0_p0_v0,0_z1_a0_t0", "begins with 'a'"},
      {"A_w10,10,10,10_sxyz_m0_c0_p0_v0,0_z1_a0", "8 fields"},
      {"A_w10,10,10,10_sxyz_m0_c0_p0_v0,0_z1_a0_t0_", "10 fields"},
      {"A", "0 fields"},
      {"A_w10,10,10,10_sxyz_c0_m0_p0_v0,0_z1_a0_t0", "field 3 is 'c0'"},
      {"A_w10,10,10_sxyz_m0_c0_p0_v0,0_z1_a0_t0", "weights 'w10,10,10'"},
      {"A_w10,10,10,100001_sxyz_m0_c0_p0_v0,0_z1_a0_t0", "weights"},
      {"A_w10,10,10,-100001_sxyz_m0_c0_p0_v0,0_z1_a0_t0", "weights"},
      {"A_w10,10,10,1.5_sxyz_m0_c0_p0_v0,0_z1_a0_t0", "weights"},
      {"A_w10,10,,10_sxyz_m0_c0_p0_v0,0_z1_a0_t0", "weights"},
      {"A_w10,10,10,--1_sxyz_m0_c0_p0_v0,0_z1_a0_t0", "weights"},
      {"A_w10,10,10,10_szyx_m0_c0_p0_v0,0_z1_a0_t0", "spin axes 'szyx'"},
      {"A_w10,10,10,10_sxxz_m0_c0_p0_v0,0_z1_a0_t0", "spin axes"},
      {"A_w10,10,10,10_sxyw_m0_c0_p0_v0,0_z1_a0_t0", "spin axes"},
      {"A_w10,10,10,10_sxyz_m4_c0_p0_v0,0_z1_a0_t0", "mode 'm4'"},
      {"A_w10,10,10,10_sxyz_m00_c0_p0_v0,0_z1_a0_t0", "mode"},
      {"A_w10,10,10,10_sxyz_m0_c3_p0_v0,0_z1_a0_t0", "label set 'c3'"},
      {"A_w10,10,10,10_sxyz_m0_c0_p2_v0,0_z1_a0_t0", "pause 'p2'"},
      {"A_w10,10,10,10_sxyz_m0_c0_p0_v180,0_z1_a0_t0", "view 'v180,0'"},
      {"A_w10,10,10,10_sxyz_m0_c0_p0_v0,-180.0001_z1_a0_t0", "view"},
      {"A_w10,10,10,10_sxyz_m0_c0_p0_v0_z1_a0_t0", "view"},
      {"A_w10,10,10,10_sxyz_m0_c0_p0_v1e5,0_z1_a0_t0", "view"},
      {"A_w10,10,10,10_sxyz_m0_c0_p0_v0,0_z0.2_a0_t0", "zoom 'z0.2'"},
      {"A_w10,10,10,10_sxyz_m0_c0_p0_v0,0_z4.0000001_a0_t0", "zoom"},
      {"A_w10,10,10,10_sxyz_m0_c0_p0_v0,0_z1..5_a0_t0", "zoom"},
      {"A_w10,10,10,10_sxyz_m0_c0_p0_v0,0_z._a0_t0", "zoom"},
      {"A_w10,10,10,10_sxyz_m0_c0_p0_v0,0_z1_a1080_t0", "spin angle 'a1080'"},
      {"A_w10,10,10,10_sxyz_m0_c0_p0_v0,0_z1_a-0.5_t0", "spin angle"},
      {"A_w10,10,10,10_sxyz_m0_c0_p0_v0,0_z1_ainf_t0", "spin angle"},
      {"A_w10,10,10,10_sxyz_m0_c0_p0_v0,0_z1_a0_t1000000000000001", "spin steps"},
      {"A_w10,10,10,10_sxyz_m0_c0_p0_v0,0_z1_a0_t-1", "spin steps"},
      {"A_w10,10,10,10_sxyz_m0_c0_p0_v0,0_z1_a0_t0x10", "spin steps"},
      {"A_w10,10,10,10_sxyz_m0_c0_p0_v0,0_z1_a0_t0\n", "the character '\\n'"},
      {"A_w10,10,10,10 sxyz_m0_c0_p0_v0,0_z1_a0_t0", "the character ' '"},
      {"A_w10,10,10,10_sxyz_m0_c0_p0_v0,0_z1_a0_t0%00", "the character '%'"},
      {"A_w10,10,10,10_sxyz_m0_c0_p0_v0,0_z1_a\xc3\xa9_t0", "the character '\xc3'"},
  };
  ASSERT_TRUE(ParseFigureState(good).State);
  for (const TBadState& bad : cases) {
    SCOPED_TRACE(bad.Text);
    const TParsedFigureState parsed = ParseFigureState(bad.Text);
    EXPECT_FALSE(parsed.State);
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(parsed.Error.rfind("not a state of the figure: ", 0), 0u) << parsed.Error;
    EXPECT_NE(parsed.Error.find(bad.Reason), std::string::npos) << parsed.Error;
    // The message quotes parts of the text, so a line break in it must come out escaped to keep
    // the message on one line.
    EXPECT_EQ(parsed.Error.find('\n'), std::string::npos) << parsed.Error;
  }
}

// The picture's pixels, as a plain list to compare.
std::vector<uint32_t> Pixels(const TBitmapPixels& picture) {
  // The size is not part of the list, so compare only pictures of equal width and height.
  std::vector<uint32_t> pixels;
  for (int32_t y = 0; y < BitmapPixelsHeight(picture); ++y)
    pixels.insert(pixels.end(), BitmapPixelsRow(picture, y), BitmapPixelsRow(picture, y) + BitmapPixelsWidth(picture));
  return pixels;
}

// An engine given another's state, through its text, shows the same picture at once and then the
// same pictures tick by tick, random steps included; the one it came from is left as it was.
TEST(FigureState, EngineGoesOnFromAStateAsTheOriginalWould) {
  TFigureImage original(300, 300);
  TTetra& from = original.Engine();
  // A capital raises a weight and a small letter lowers it: from 10, "RR" makes red 12 and "g"
  // makes green 9. The two m's give mode 2, x stops the X spin and c takes the next label set.
  for (const char c : std::string("mmRRgWxc")) from.KeyCommand(c);
  from.SetView(-37.25L, 12.0L);
  from.ZoomSteps(2);
  for (int i = 0; i < 123; ++i) original.DrawFrame();
  from.DragView(17.0, -5.0);
  original.DrawFrame();
  const TFigureState state = from.State();
  // 123 frames and the one after the drag; setting, zooming and dragging the view count no steps.
  EXPECT_EQ(state.Ticks, 124);
  EXPECT_EQ(state.Red, 12);
  EXPECT_EQ(state.Green, 9);
  EXPECT_EQ(state.Mode, 2);
  EXPECT_EQ(state.ColorSet, 1);
  EXPECT_FALSE(state.SpinX);
  // Passing through the text, not copying the struct, makes any digit lost in writing or reading
  // show in the pictures.
  const TParsedFigureState parsed = ParseFigureState(FormatFigureState(state));
  ASSERT_TRUE(parsed.State) << parsed.Error;

  TFigureImage copy(300, 300);
  copy.Engine().Timer()->SetEnabled(true);  // running, as the original
  // SetState draws the copy at once, so the original is redrawn from the state just taken to
  // compare like with like.
  from.Redraw();
  copy.Engine().SetState(*parsed.State);
  EXPECT_EQ(Pixels(copy.Picture()), Pixels(original.Picture()));
  // The two engines draw in turn, so equal pictures also show that neither one's frames disturb
  // the other's random steps.
  for (int i = 0; i < 40; ++i) {
    original.DrawFrame();
    copy.DrawFrame();
    ASSERT_EQ(Pixels(copy.Picture()), Pixels(original.Picture())) << "tick " << i;
  }
  // Catches differences that no picture shows, such as the step count.
  EXPECT_EQ(copy.Engine().State(), from.State());
}

TEST(FigureState, SettingAStatePausesOrRunsAsItSays) {
  TFigureImage figure(200, 200);
  TTetra& engine = figure.Engine();
  // Running first, so the pause has to come from SetState.
  engine.Timer()->SetEnabled(true);
  TFigureState paused;
  paused.Paused = true;
  paused.Angle = 100.0L;
  engine.SetState(paused);
  EXPECT_TRUE(engine.Paused());
  // Taking the state over leaves the angle at 100 and adds no step.
  EXPECT_EQ(engine.State(), paused);
  // Only the flag changes, so the resume can come from nothing else.
  paused.Paused = false;
  engine.SetState(paused);
  EXPECT_FALSE(engine.Paused());
}

}  // namespace
