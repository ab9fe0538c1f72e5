// The GIF library's optimizing LZW coder: what it writes reads back strictly (LzwReadBack.h) and
// within its limit; every setting's parse decodes to the frame, its shorter strings' duplicate
// table entries followed as a decoder follows them; and its data replaces the greedy coder's only
// when shorter.
#include "LzwCoder.h"
#include "LzwOptimizer.h"
#include "LzwReadBack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

namespace {

using hrefgf::TLzwCoder;
using hrefgf::TLzwOptimizer;

// A frame as the recorder makes them: mostly one value (the transparent one), thin lines of a
// few others at many slopes, and small solid blocks like labels.
std::vector<uint8_t> Drawing(int width, int height, int tableBits, uint32_t seed) {
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height, 0);
  uint32_t state = seed;
  const auto next = [&state](uint32_t below) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state % below;
  };
  const uint32_t values = 1u << tableBits;
  const auto value = [&] { return static_cast<uint8_t>(values > 2 ? 1 + next(std::min(values - 1, 12u)) : 1); };
  for (int line = 0; line < 12; ++line) {
    int x0 = static_cast<int>(next(width)), y0 = static_cast<int>(next(height));
    const int x1 = static_cast<int>(next(width)), y1 = static_cast<int>(next(height));
    const uint8_t v = value();
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0), sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    for (int error = dx + dy;;) {
      pixels[static_cast<size_t>(y0) * width + x0] = v;
      if (x0 == x1 && y0 == y1) break;
      const int twice = 2 * error;
      if (twice >= dy) error += dy, x0 += sx;
      if (twice <= dx) error += dx, y0 += sy;
    }
  }
  for (int block = 0; block < 4; ++block) {
    const int left = static_cast<int>(next(width - 6)), top = static_cast<int>(next(height - 8));
    const uint8_t v = value();
    for (int y = top; y < top + 7; ++y)
      for (int x = left; x < left + 5; ++x)
        if (next(3) != 0) pixels[static_cast<size_t>(y) * width + x] = v;
  }
  return pixels;
}

// Long runs of one value after another: strings of a run are matched by their length, and the next
// code is often the entry just made.
std::vector<uint8_t> LongRuns(size_t count, int tableBits) {
  std::vector<uint8_t> pixels;
  for (size_t k = 0; pixels.size() < count; ++k)
    pixels.insert(pixels.end(), std::min(count - pixels.size(), 300 + (k * 977) % 6000),
                  static_cast<uint8_t>(k % (size_t{1} << tableBits)));
  return pixels;
}

std::vector<uint8_t> Greedy(int minCodeSize, const std::vector<uint8_t>& pixels) {
  TLzwCoder coder(minCodeSize);
  std::vector<uint8_t> coded;
  EXPECT_TRUE(coder.Code(pixels.data(), pixels.size(), coded));
  return coded;
}

// The pixels of a parse's codes, as a decoder rebuilds them: each code after the first since a
// clear adds the previous string and the first pixel of its own, duplicate or not; the clear
// comes after the code that fills the table. Empty where a code is outside the table.
std::vector<uint8_t> Decoded(const std::vector<uint16_t>& codes, int minCodeSize) {
  const uint32_t end = (1u << minCodeSize) + 1;
  std::vector<std::vector<uint8_t>> table;
  std::vector<uint8_t> previous;  // the string of the code before; none since a clear
  const auto clear = [&] {
    table.assign(end + 1, {});
    for (uint32_t v = 0; v + 1 < end; ++v) table[v] = {static_cast<uint8_t>(v)};
    previous.clear();
  };
  clear();
  std::vector<uint8_t> pixels;
  for (size_t k = 0; k < codes.size(); ++k) {
    const uint32_t code = codes[k];
    std::vector<uint8_t> string;
    if (code < table.size() && !table[code].empty()) {
      string = table[code];
    } else if (code == table.size() && !previous.empty()) {
      string = previous;
      string.push_back(previous[0]);
    } else {
      return {};
    }
    if (!previous.empty()) {
      table.push_back(previous);
      table.back().push_back(string[0]);
    }
    pixels.insert(pixels.end(), string.begin(), string.end());
    previous = string;
    // The coder's table counts one entry ahead of the decoder's: it clears when the entry after
    // this code would be the 4096th.
    if (table.size() + 1 == 4096 && k + 1 < codes.size()) clear();
  }
  return pixels;
}

struct TOptimizerCase {
  const char* Name;
  int TableBits;  // of the frame's colour table; the coder's minimum code size is at least 2
  std::vector<uint8_t> Pixels;
};

void PrintTo(const TOptimizerCase& c, std::ostream* os) { *os << c.Name; }

class LzwOptimizerFrames : public testing::TestWithParam<TOptimizerCase> {};

// What the optimizer writes reads back strictly as the frame, replaces the greedy coder's data
// only when shorter, fits a limit exactly when the whole does, and is the same when the coder has
// coded another frame in between.
TEST_P(LzwOptimizerFrames, ReadBackStrictlyInNoMoreBytesThanGreedy) {
  const TOptimizerCase& c = GetParam();
  const int minCodeSize = std::max(c.TableBits, 2);
  TLzwOptimizer optimizer(c.TableBits);
  EXPECT_EQ(optimizer.MinCodeSize(), minCodeSize);
  std::vector<uint8_t> coded;
  ASSERT_TRUE(optimizer.Code(c.Pixels.data(), c.Pixels.size(), coded));
  const TReadData r = ReadStrictly(coded, minCodeSize);
  ASSERT_TRUE(r.Ok) << r.Error;
  EXPECT_EQ(r.Pixels, c.Pixels);
  const std::vector<uint8_t> greedy = Greedy(minCodeSize, c.Pixels);
  std::vector<uint8_t> kept = greedy;
  EXPECT_EQ(optimizer.Shorten(c.Pixels.data(), c.Pixels.size(), kept), coded.size() < greedy.size());
  EXPECT_EQ(kept, coded.size() < greedy.size() ? coded : greedy);
  // Every setting's parse, kept or not, the clears included.
  for (size_t s = 0; s < TLzwOptimizer::kSettingCount; ++s)
    EXPECT_EQ(Decoded(optimizer.Parse(c.Pixels.data(), c.Pixels.size(), TLzwOptimizer::kSettings[s]), minCodeSize),
              c.Pixels)
        << "setting " << s;

  const std::vector<uint8_t> before = {0xA5, 0x5A};
  for (const size_t limit : {coded.size() - 1, coded.size(), coded.size() + 1}) {
    std::vector<uint8_t> out = before;
    ASSERT_EQ(optimizer.Code(c.Pixels.data(), c.Pixels.size(), out, limit), coded.size() <= limit) << limit;
    const std::vector<uint8_t> want = limit < coded.size() ? std::vector<uint8_t>{} : coded;
    EXPECT_EQ(std::vector<uint8_t>(out.begin() + 2, out.end()), want) << limit;
    EXPECT_TRUE(std::equal(before.begin(), before.end(), out.begin())) << limit;
  }

  const std::vector<uint8_t> other = Noise(5000, minCodeSize, 77);
  std::vector<uint8_t> ignored, again;
  ASSERT_TRUE(optimizer.Code(other.data(), other.size(), ignored));
  ASSERT_TRUE(optimizer.Code(c.Pixels.data(), c.Pixels.size(), again));
  EXPECT_EQ(again, coded);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, LzwOptimizerFrames,
    testing::Values(TOptimizerCase{"DrawingOf1Bit", 1, Drawing(200, 150, 1, 11)},
                    TOptimizerCase{"DrawingOf2Bits", 2, Drawing(200, 150, 2, 12)},
                    TOptimizerCase{"DrawingOf4Bits", 4, Drawing(403, 403, 4, 13)},
                    TOptimizerCase{"DrawingOf8Bits", 8, Drawing(300, 200, 8, 14)},
                    // Noise fills the 4096-code table every few thousand pixels: the look-ahead
                    // meets the clear again and again.
                    TOptimizerCase{"NoiseOf2BitsFillingTheTable", 2, Noise(60000, 2, 5)},
                    TOptimizerCase{"NoiseOf8BitsFillingTheTable", 8, Noise(40000, 8, 6)},
                    TOptimizerCase{"LongRunsOfOneValue", 4, LongRuns(200000, 4)},
                    TOptimizerCase{"OneValueOnly", 2, std::vector<uint8_t>(100000, 3)},
                    TOptimizerCase{"NoPixels", 4, {}},
                    TOptimizerCase{"OnePixel", 8, {200}},
                    TOptimizerCase{"TwoPixels", 2, {1, 2}}),
    [](const testing::TestParamInfo<TOptimizerCase>& info) { return std::string(info.param.Name); });

// On a drawing the look-ahead takes shorter strings: each spends a table entry on a string the
// table holds already (the string one pixel longer, which the greedy parse would have taken), and
// a decoder, following the same codes, ends up with the same pixels. The greedy coder never makes
// such an entry.
TEST(LzwOptimizer, ShorterStringsSpendEntriesOnStringsTheTableHolds) {
  for (const int tableBits : {1, 2, 4, 8}) {
    SCOPED_TRACE(tableBits);
    const int minCodeSize = std::max(tableBits, 2);
    const std::vector<uint8_t> pixels = Drawing(403, 403, tableBits, 21);
    const std::vector<uint8_t> greedy = Greedy(minCodeSize, pixels);
    TLzwOptimizer optimizer(tableBits);
    std::vector<uint8_t> coded;
    ASSERT_TRUE(optimizer.Code(pixels.data(), pixels.size(), coded));
    EXPECT_LT(coded.size(), greedy.size());
    const TReadData r = ReadStrictly(coded, minCodeSize, true);
    ASSERT_TRUE(r.Ok) << r.Error;
    EXPECT_EQ(r.Pixels, pixels);
    EXPECT_GT(r.Duplicates, 0);
    EXPECT_EQ(ReadStrictly(greedy, minCodeSize, true).Duplicates, 0);
  }
}

// Every setting's parse takes fewer or more codes than the greedy one, frame by frame; where each
// takes more, the greedy coder's data stays, and where one takes fewer, what is kept is no longer
// and reads back as the frame.
TEST(LzwOptimizer, WhereEveryLookAheadLosesTheGreedyDataIsWritten) {
  const TLzwOptimizer::TSetting greedyParse = {0, 0, {1, 0, 0}};
  int lost = 0;
  int won = 0;
  for (uint32_t seed = 1; seed <= 400 && (lost < 3 || won < 3); ++seed) {
    const std::vector<uint8_t> pixels = Drawing(48, 40, 2, seed);
    TLzwOptimizer optimizer(2);
    const size_t greedyCodes = optimizer.Parse(pixels.data(), pixels.size(), greedyParse).size();
    size_t fewest = SIZE_MAX;
    for (size_t s = 0; s < TLzwOptimizer::kSettingCount; ++s)
      fewest = std::min(fewest, optimizer.Parse(pixels.data(), pixels.size(), TLzwOptimizer::kSettings[s]).size());
    const std::vector<uint8_t> greedy = Greedy(2, pixels);
    std::vector<uint8_t> coded = greedy;
    const bool shortened = optimizer.Shorten(pixels.data(), pixels.size(), coded);
    if (fewest > greedyCodes) {
      ++lost;
      EXPECT_FALSE(shortened) << "seed " << seed;
      EXPECT_EQ(coded, greedy) << "seed " << seed;
    } else if (fewest < greedyCodes) {
      ++won;
      EXPECT_LE(coded.size(), greedy.size()) << "seed " << seed;
      const TReadData r = ReadStrictly(coded, 2);
      ASSERT_TRUE(r.Ok) << r.Error;
      EXPECT_EQ(r.Pixels, pixels) << "seed " << seed;
    }
  }
  EXPECT_GE(lost, 3) << "frames where every look-ahead loses";
  EXPECT_GE(won, 3) << "frames where one wins";
}

}  // namespace
