// The figure run tick by tick as the recorder and its web twin run it: the characters typed for a
// tick come before its frame, a pause keeps the angle and the traced points until a resume, and
// the same start gives the same trace.
#include "FigureTicks.h"

#include "Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

// The trace lines of the given ticks.
std::vector<std::string> Trace(int32_t ticks, std::map<int32_t, std::string> keys) {
  TNullCanvas canvas;
  TFigure figure(canvas, 403, 403);
  TFigureTicks run(figure, std::move(keys));
  std::vector<std::string> lines;
  for (int32_t n = 0; n < ticks; ++n) {
    run.Tick(n);
    lines.push_back(run.TraceLine(n));
  }
  return lines;
}

// The line without its tick number.
std::string Body(const std::string& line) { return line.substr(line.find(' ')); }
size_t Points(const std::string& line) { return static_cast<size_t>(std::count(line.begin(), line.end(), ',')); }

TEST(FigureTicks, KeysComeBeforeTheirTicksFrame) {
  const struct {
    const char* Name;
    std::map<int32_t, std::string> Keys;
    std::vector<size_t> Points;  // label points traced at ticks 0, 1, 2
  } cases[] = {
      {"no keys: one tetrahedron", {}, {4, 4, 4}},
      {"both from the first tick", {{0, "m"}}, {8, 8, 8}},
      {"both from the third", {{2, "m"}}, {4, 4, 8}},
      {"every character of a tick: round the four figures", {{1, "mmmm"}}, {4, 4, 4}},
      {"three of them", {{1, "mmm"}}, {4, 8, 8}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::vector<std::string> lines = Trace(3, c.Keys);
    for (size_t n = 0; n < lines.size(); ++n) {
      EXPECT_EQ(lines[n].substr(0, lines[n].find(' ')), std::to_string(n));
      EXPECT_EQ(Points(lines[n]), c.Points[n]) << lines[n];
    }
  }
}

TEST(FigureTicks, APauseKeepsTheAngleAndThePointsUntilTheResume) {
  const std::vector<std::string> running = Trace(6, {});
  const std::vector<std::string> paused = Trace(6, {{2, " "}, {4, " "}});
  EXPECT_EQ(paused[0], running[0]);
  EXPECT_EQ(paused[1], running[1]);
  EXPECT_EQ(Body(paused[2]), Body(running[1]));  // ticks 2 and 3 draw nothing
  EXPECT_EQ(Body(paused[3]), Body(running[1]));
  EXPECT_NE(Body(paused[4]), Body(running[1]));  // resumed
  // Paused before the first tick: nothing drawn, the angle where it starts.
  const std::vector<std::string> never = Trace(2, {{0, " "}});
  EXPECT_EQ(never, (std::vector<std::string>{"0 0.00000000000000000000", "1 0.00000000000000000000"}));
}

// Every run starts from the random generator's start, whatever drew numbers before it: the
// recorder records again, in the same process, a GIF that did not fit its room.
TEST(FigureTicks, TheSameStartGivesTheSameTrace) {
  const std::vector<std::string> first = Trace(40, {{0, "m"}, {10, "rrx"}});
  for (int i = 0; i < 7; ++i) Random(2);  // an odd number of draws, as a run of odd length leaves
  EXPECT_EQ(Trace(40, {{0, "m"}, {10, "rrx"}}), first);
  // The jitter of the random start shows: not every step is the same.
  EXPECT_NE(Trace(40, {{0, "m"}}), first);
}

}  // namespace
