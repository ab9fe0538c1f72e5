// The click rule every control keeps: a click is a left press and release over the control, and
// the second press of a double click makes no second click; a press that moves farther than the
// drag distance is a drag, which makes no click.
#include "ClickTracker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One left-button event as a backend hands it on.
enum class TStep { Down, DoubleDown, UpOver, UpOutside };

struct TClickCase {
  const char* Name;
  std::vector<TStep> Steps;
  int Clicks;
};

int ClicksOf(const std::vector<TStep>& steps) {
  TClickTracker tracker;
  int clicks = 0;
  for (const TStep step : steps) {
    switch (step) {
      case TStep::Down: tracker.LeftDown(false); break;
      case TStep::DoubleDown: tracker.LeftDown(true); break;
      case TStep::UpOver: clicks += tracker.LeftUp(true); break;
      case TStep::UpOutside: clicks += tracker.LeftUp(false); break;
    }
  }
  return clicks;
}

TEST(TClickTracker, ClicksFollowTheRule) {
  using enum TStep;
  const TClickCase cases[] = {
      {"press and release over the control", {Down, UpOver}, 1},
      {"released outside the control", {Down, UpOutside}, 0},
      {"a release without a press", {UpOver}, 0},
      {"a press alone", {Down}, 0},
      {"a double click clicks once", {Down, UpOver, DoubleDown, UpOver}, 1},
      {"a click after a double click counts again", {Down, UpOver, DoubleDown, UpOver, Down, UpOver}, 2},
      {"one release ends the press", {Down, UpOver, UpOver}, 1},
      {"a press released outside makes no later click", {Down, UpOutside, UpOver}, 0},
      {"two clicks", {Down, UpOver, Down, UpOver}, 2},
      {"a second press replaces a double click's", {DoubleDown, Down, UpOver}, 1},
      {"a double click's press after a plain one cancels it", {Down, DoubleDown, UpOver}, 0},
  };
  for (const TClickCase& c : cases) EXPECT_EQ(ClicksOf(c.Steps), c.Clicks) << c.Name;
}

}  // namespace

namespace {

// A press at (0, 0), moves with the button held, and the release over the control.
struct TDragCase {
  const char* Name;
  std::vector<std::pair<double, double>> Moves;
  bool Clicks;
  TMotion Dragged;  // all the motion reported, summed
};

TEST(TClickTracker, APressThatMovesFarIsADragAndNoClick) {
  const double d = TClickTracker::kDragDistance;
  const TDragCase cases[] = {
      {"no move", {}, true, {0, 0}},
      {"within the distance", {{1, 1}, {d, 0}, {0, -d}, {-2, 2}}, true, {0, 0}},
      {"just beyond it", {{d + 0.5, 0}}, false, {d + 0.5, 0}},
      {"beyond and back", {{3, 4}, {10, 0}, {0, 0}}, false, {0, 0}},
      {"diagonally beyond", {{3, 3}}, false, {3, 3}},
      {"far, in steps", {{2, 0}, {4, 0}, {6, -1}, {20, -5}}, false, {20, -5}},
  };
  for (const TDragCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TClickTracker tracker;
    tracker.LeftDown(false, 0, 0);
    TMotion sum;
    for (const auto& [x, y] : c.Moves) {
      const TMotion m = tracker.Moved(x, y);
      sum.Dx += m.Dx;
      sum.Dy += m.Dy;
    }
    EXPECT_EQ(tracker.Dragging(), !c.Clicks);
    EXPECT_EQ(tracker.LeftUp(true), c.Clicks);
    EXPECT_DOUBLE_EQ(sum.Dx, c.Dragged.Dx);
    EXPECT_DOUBLE_EQ(sum.Dy, c.Dragged.Dy);
    EXPECT_FALSE(tracker.Dragging());
  }
}

TEST(TClickTracker, MovesWithoutAPressOrAfterTheReleaseDragNothing) {
  TClickTracker tracker;
  EXPECT_FALSE(tracker.Moved(50, 50).Dx != 0);
  tracker.LeftDown(false, 0, 0);
  tracker.Moved(30, 0);
  tracker.LeftUp(false);
  const TMotion after = tracker.Moved(60, 0);
  EXPECT_EQ(after.Dx, 0);
  EXPECT_EQ(after.Dy, 0);
  // The second press of a double click drags too, and still makes no click.
  tracker.LeftDown(true, 0, 0);
  EXPECT_EQ(tracker.Moved(0, 9).Dy, 9);
  EXPECT_FALSE(tracker.LeftUp(true));
}

}  // namespace
