// The GIF library's coding queue: frames coded on helper threads come back in the order they were
// given, each with the data its own pixels make, the same with no helper or many, greedy or
// optimizing; and a frame is never coded longer than the greedy coder codes it.
#include "FrameCoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using hrefgf::TCodingJob;
using hrefgf::TCodingQueue;
using hrefgf::TFrameCoder;

// A frame of its own for each number: table bits from 1 to 8, and pixels that differ from frame to
// frame in size, values and structure (runs, repeats, noise), half of them also resolved.
TCodingJob Frame(int number) {
  TCodingJob job;
  job.Table.Bits = 1 + number % 8;
  const uint32_t mask = (1u << job.Table.Bits) - 1;
  const size_t count = 500 + static_cast<size_t>(number) * 397 % 20000;
  uint32_t state = 2463534242u + static_cast<uint32_t>(number);
  for (size_t i = 0; i < count; ++i) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    const uint8_t v = static_cast<uint8_t>(state % 23 == 0 ? state >> 8 : (i / (1 + number % 9)) % 3);
    job.Given.push_back(static_cast<uint8_t>(v & mask));
  }
  job.HasResolved = number % 2 == 1;
  if (job.HasResolved) {
    job.Resolved = job.Given;
    for (size_t i = 0; i < count; i += 5) job.Resolved[i] = job.Resolved[i / 2];
  }
  return job;
}

std::vector<uint8_t> CodedAlone(int number, bool optimize) {
  TFrameCoder coder(optimize);
  TCodingJob job = Frame(number);
  coder.Code(job);
  return job.Coded;
}

// Feeds frames as the writer does: a new one whenever there is room, the oldest written first when
// the queue is full, the rest at the end.
std::vector<std::vector<uint8_t>> CodedThroughTheQueue(unsigned helpers, bool optimize, int frames) {
  TCodingQueue queue(helpers, optimize);
  std::vector<std::vector<uint8_t>> written;
  const auto writeOldest = [&] {
    written.push_back(queue.Oldest().Coded);
    queue.Retire();
  };
  for (int f = 0; f < frames; ++f) {
    if (queue.Full()) writeOldest();
    TCodingJob& job = queue.Next();
    TCodingJob frame = Frame(f);
    job.Table = frame.Table;
    job.Given = frame.Given;
    job.Resolved = frame.Resolved;
    job.HasResolved = frame.HasResolved;  // the buffers of an earlier frame are used again
    queue.Submit();
  }
  while (!queue.Empty()) writeOldest();
  return written;
}

class FrameCoding : public testing::TestWithParam<bool> {};

TEST_P(FrameCoding, EveryNumberOfHelpersGivesEachFrameItsOwnDataInOrder) {
  const bool optimize = GetParam();
  constexpr int kFrames = 40;
  std::vector<std::vector<uint8_t>> alone;
  for (int f = 0; f < kFrames; ++f) alone.push_back(CodedAlone(f, optimize));
  for (const unsigned helpers : {0u, 1u, 2u, 5u}) {
    const std::vector<std::vector<uint8_t>> queued = CodedThroughTheQueue(helpers, optimize, kFrames);
    ASSERT_EQ(queued.size(), alone.size()) << helpers << " helpers";
    for (int f = 0; f < kFrames; ++f) EXPECT_EQ(queued[f], alone[f]) << "frame " << f << ", " << helpers << " helpers";
  }
}

INSTANTIATE_TEST_SUITE_P(hrefgf32, FrameCoding, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Optimizing" : "Greedy");
                         });

// The greedy choice between the pixels as given and resolved stands; the optimizer then codes the
// chosen ones shorter where it can, never longer.
TEST(FrameCoder, OptimizingNeverCodesAFrameLongerThanGreedy) {
  size_t greedyBytes = 0;
  size_t optimizedBytes = 0;
  for (int f = 0; f < 24; ++f) {
    const std::vector<uint8_t> greedy = CodedAlone(f, false);
    const std::vector<uint8_t> optimized = CodedAlone(f, true);
    EXPECT_LE(optimized.size(), greedy.size()) << "frame " << f;
    ASSERT_FALSE(optimized.empty());
    EXPECT_EQ(optimized.front(), greedy.front()) << "the minimum code size, frame " << f;
    greedyBytes += greedy.size();
    optimizedBytes += optimized.size();
  }
  EXPECT_LT(optimizedBytes, greedyBytes);
}

}  // namespace
