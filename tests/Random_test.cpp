// The fixed-start generator: the same sequence at every start, in range, with fair chances.
#include "Random.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<int32_t> Draw(int count, int32_t range) {
  std::vector<int32_t> out;
  for (int i = 0; i < count; ++i) out.push_back(Random(range));
  return out;
}

TEST(Random, EveryStartGivesTheSameSequence) {
  RandomRestart();
  const std::vector<int32_t> first = Draw(500, 2);
  RandomRestart();
  EXPECT_EQ(Draw(500, 2), first);
  // And the sequence is not a constant or a plain alternation.
  int changes = 0;
  for (size_t i = 1; i < first.size(); ++i) changes += first[i] != first[i - 1];
  EXPECT_GT(changes, 150);
  EXPECT_LT(changes, 350);
}

TEST(Random, CoinHasFairChances) {
  RandomRestart();
  int ones = 0;
  for (const int32_t r : Draw(100000, 2)) {
    ASSERT_TRUE(r == 0 || r == 1);
    ones += r;
  }
  EXPECT_GT(ones, 49000);
  EXPECT_LT(ones, 51000);
}

TEST(Random, StaysInRange) {
  for (const int32_t range : {1, 3, 7, 1000}) {
    for (const int32_t r : Draw(2000, range)) {
      ASSERT_GE(r, 0);
      ASSERT_LT(r, range);
    }
  }
  EXPECT_EQ(Random(0), 0);
  EXPECT_EQ(Random(-5), 0);
}

}  // namespace
