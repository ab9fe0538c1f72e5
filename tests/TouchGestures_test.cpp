// What fingers on the drawing mean, the same on every platform that reports touches: a tap, one
// finger dragging from where it first touched, two fingers pinching, and a finger held still
// (a long press, whose lift is no tap). Driven through the headless backend's clock.
#include "TouchGestures.h"

#include "Backend.h"
#include "Forms.h"
#include "HeadlessBackend.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A finger's event, or the clock moved on (Phase left out).
struct TStep {
  char What;  // 'p' pressed, 'm' moved, 'r' released, 'c' cancelled, 't' time passes
  int32_t Id = 0;
  double X = 0, Y = 0;
  uint32_t Ms = 0;
};
// These short makers keep the table of cases readable; members they leave out take their defaults.
TStep P(int32_t id, double x, double y) { return {'p', id, x, y}; }
TStep M(int32_t id, double x, double y) { return {'m', id, x, y}; }
TStep R(int32_t id) { return {'r', id}; }
// The step names no finger, so its Id is 0; the table sends it while finger 1 is down and expects
// that finger's gesture to end all the same.
TStep C() { return {'c'}; }
TStep T(uint32_t ms) { return {'t', 0, 0, 0, ms}; }

// The defaults are what no gesture at all leaves: zero counts and sums, and 1 for the product.
struct TSeen {
  int Taps = 0;
  int LongPresses = 0;
  double Dx = 0, Dy = 0;
  double Pinch = 1;  // the product of the factors
};

struct TCase {
  const char* Name;
  std::vector<TStep> Steps;
  TSeen Expected;
};

// Plays the steps into a fresh recogniser and adds up what its handlers report. The backend is
// declared first, so it exists before the gestures and outlives them.
TSeen Gestures(const std::vector<TStep>& steps) {
  THeadlessBackend backend;
  TTouchGestures gestures;
  TSeen seen;
  gestures.OnTap = [&] { ++seen.Taps; };
  gestures.OnLongPress = [&] { ++seen.LongPresses; };
  // Each motion is an increment, so the sum is the whole way dragged, however many events it was
  // split into.
  gestures.OnDrag = [&](TMotion m) {
    seen.Dx += m.Dx;
    seen.Dy += m.Dy;
  };
  gestures.OnPinch = [&](double f) { seen.Pinch *= f; };
  for (const TStep& s : steps) {
    switch (s.What) {
      case 'p': gestures.Touch(TTouchPhase::Pressed, s.Id, s.X, s.Y); break;
      case 'm': gestures.Touch(TTouchPhase::Moved, s.Id, s.X, s.Y); break;
      // A lift is sent with the position 0, 0, so the recogniser must not take it for a move: a
      // tap at 50, 50 would otherwise become a drag.
      case 'r': gestures.Touch(TTouchPhase::Released, s.Id, 0, 0); break;
      case 'c': gestures.Touch(TTouchPhase::Cancelled, s.Id, 0, 0); break;
      // Time passes only here, so a hold one millisecond too short can be tested exactly and
      // without waiting.
      case 't': backend.Advance(s.Ms); break;
    }
  }
  return seen;
}

TEST(TTouchGestures, FingersMakeTapsDragsPinchesAndLongPresses) {
  const double slop = TTouchGestures::kTapDistance;
  const uint32_t hold = TTouchGestures::kLongPressMs;
  // Drags are measured from the press, including the part within the tap distance: from 50, 50 to
  // 90, 30 makes 40, -20. Pinch factors multiply: fingers 100 apart move to 150 and then 200,
  // giving 1.5 x 4/3 = 2. After a pinch, the remaining finger starts a new drag from its place at
  // 100, 100, so reaching 130, 90 makes 30, -10.
  const TCase cases[] = {
      {"a tap", {P(1, 50, 50), T(100), R(1)}, {1, 0, 0, 0, 1}},
      {"a tap that trembles", {P(1, 50, 50), M(1, 53, 48), M(1, 50 + slop, 50), R(1)}, {1, 0, 0, 0, 1}},
      {"a drag from where the finger touched",
       {P(1, 50, 50), M(1, 55, 50), M(1, 70, 45), M(1, 90, 30), R(1)},
       {0, 0, 40, -20, 1}},
      {"a long press", {P(1, 50, 50), T(hold), R(1)}, {0, 1, 0, 0, 1}},
      {"a long press that trembles", {P(1, 50, 50), M(1, 52, 52), T(hold + 50), M(1, 51, 51), R(1)}, {0, 1, 0, 0, 1}},
      {"held, then dragged: no long press after the drag began",
       {P(1, 50, 50), T(hold - 100), M(1, 80, 50), T(400), R(1)},
       {0, 0, 30, 0, 1}},
      {"lifted before the time: a tap and no long press later", {P(1, 50, 50), T(hold - 1), R(1), T(1000)}, {1, 0, 0, 0, 1}},
      {"two fingers apart: a pinch",
       {P(1, 100, 100), P(2, 200, 100), M(2, 250, 100), M(1, 50, 100), R(2), R(1)},
       {0, 0, 0, 0, 2}},
      {"two fingers together: a pinch the other way",
       {P(1, 100, 100), P(2, 200, 100), M(1, 150, 100), R(1), R(2)},
       {0, 0, 0, 0, 0.5}},
      {"a pinch makes no long press", {P(1, 100, 100), P(2, 200, 100), T(2 * hold), R(1), R(2)}, {0, 0, 0, 0, 1}},
      {"the finger left after a pinch drags from where it is",
       {P(1, 100, 100), P(2, 200, 100), R(2), M(1, 110, 100), M(1, 130, 90), R(1)},
       {0, 0, 30, -10, 1}},
      {"cancelled by the platform: nothing", {P(1, 50, 50), C(), T(hold), R(1)}, {0, 0, 0, 0, 1}},
      {"a lift never reported: the next touch starts afresh", {P(1, 50, 50), P(1, 60, 60), R(1)}, {1, 0, 0, 0, 1}},
      {"moves of a finger never pressed", {M(7, 10, 10), R(7)}, {0, 0, 0, 0, 1}},
      {"two taps", {P(1, 50, 50), R(1), P(2, 80, 80), R(2)}, {2, 0, 0, 0, 1}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TSeen seen = Gestures(c.Steps);
    EXPECT_EQ(seen.Taps, c.Expected.Taps);
    EXPECT_EQ(seen.LongPresses, c.Expected.LongPresses);
    EXPECT_DOUBLE_EQ(seen.Dx, c.Expected.Dx);
    EXPECT_DOUBLE_EQ(seen.Dy, c.Expected.Dy);
    // The pinch is a product of rounded quotients, so it gets a small tolerance.
    EXPECT_NEAR(seen.Pinch, c.Expected.Pinch, 1e-12);
  }
}

// A handler's error is shown and the next touch still works.
TEST(TTouchGestures, AnErrorInAHandlerIsShownAndTouchGoesOn) {
  THeadlessBackend backend;
  int argc = 1;
  char name[] = "whirlix";
  char* argv[] = {name, nullptr};
  TApplicationHost host(argc, argv);
  TTouchGestures gestures;
  int taps = 0;
  gestures.OnTap = [&] {
    // The count goes up before the throw, so the failed tap is counted too.
    if (++taps == 1) throw std::runtime_error("no tap today");
  };
  // The exception must be caught inside Touch; if it escaped, it would end the test before the
  // second tap.
  gestures.Touch(TTouchPhase::Pressed, 1, 5, 5);
  gestures.Touch(TTouchPhase::Released, 1, 5, 5);
  gestures.Touch(TTouchPhase::Pressed, 1, 5, 5);
  gestures.Touch(TTouchPhase::Released, 1, 5, 5);
  EXPECT_EQ(taps, 2);
  // Exactly one box: the first tap's error is shown once, and the second tap adds none.
  ASSERT_EQ(backend.Boxes.size(), 1u);
  EXPECT_EQ(backend.Boxes[0].second, "no tap today");
}

}  // namespace
