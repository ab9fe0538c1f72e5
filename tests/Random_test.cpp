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

// A skip lands where that many draws would: small counts, a count across many powers of two, and
// one beyond the generator's period (2^32 draws bring it back to where it was).
TEST(RandomGenerator, SkipLandsWhereTheDrawsWould) {
  for (const uint64_t count : {0ull, 1ull, 2ull, 3ull, 1000ull, 65537ull, 1234567ull}) {
    TRandomGenerator drawn, skipped;
    for (uint64_t i = 0; i < count; ++i) drawn.Next(2);
    skipped.Skip(count);
    for (int i = 0; i < 50; ++i) ASSERT_EQ(skipped.Next(1000), drawn.Next(1000)) << "after " << count;
  }
  TRandomGenerator once, around;
  once.Skip(7);
  around.Skip(7 + (1ull << 32));
  for (int i = 0; i < 50; ++i) ASSERT_EQ(around.Next(1 << 30), once.Next(1 << 30));
}

// A generator of its own neither takes numbers from the program's sequence nor gives them to it.
TEST(RandomGenerator, OwnGeneratorLeavesTheProgramsAlone) {
  RandomRestart();
  const std::vector<int32_t> alone = Draw(20, 1000);
  RandomRestart();
  TRandomGenerator own;
  std::vector<int32_t> mixed, ownNumbers;
  for (int i = 0; i < 20; ++i) {
    ownNumbers.push_back(own.Next(1000));
    mixed.push_back(Random(1000));
  }
  EXPECT_EQ(mixed, alone);
  EXPECT_EQ(ownNumbers, alone);  // the same sequence from the same start
}
