// The click rule every control keeps: a click is a left press and release over the control, and
// the second press of a double click makes no second click.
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
