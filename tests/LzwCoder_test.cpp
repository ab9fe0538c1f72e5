// The GIF library's LZW coders on their own: their data read back by a strict reader of the
// format's codes, which takes each code at the width a decoder reads it and never a bit past the
// last sub-block; the end code's width where the table reaches each power of two; the limit of a
// coding run, which out never passes; and the optimizing coder's parse: never longer than the
// greedy one, its shorter strings' duplicate table entries followed as a decoder follows them.
#include "LzwCoder.h"
#include "LzwOptimizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {

// What the strict reader found in one frame's data.
struct TReadData {
  bool Ok = false;
  std::string Error;
  std::vector<uint8_t> Pixels;
  int Clears = 0;          // clear codes after the first
  int EndCodeBits = 0;     // the width the end code was read at
  uint32_t TableSize = 0;  // the next free entry when the end code was read
  size_t PaddingBits = 0;  // the zero bits after the end code
  int Duplicates = 0;      // table entries for a string the table held already (when counted)
};

// Reads the data as a decoder does: the table grows by one entry a code (but the first after a
// clear) and the code width by one bit when the next free entry reaches a power of two, up to 12.
// Refuses anything past the sub-blocks, a code outside the table, and padding that is not zero.
TReadData ReadStrictly(const std::vector<uint8_t>& coded, int minCodeSize, bool countDuplicates = false) {
  TReadData r;
  const auto fail = [&r](const std::string& why) {
    r.Error = why;
    return r;
  };
  if (coded.size() < 2 || coded[0] != minCodeSize) return fail("no minimum code size byte");
  std::vector<uint8_t> data;
  size_t at = 1;
  for (;;) {
    if (at >= coded.size()) return fail("no empty block at the end");
    const size_t length = coded[at];
    if (length == 0) break;
    if (at + 1 + length > coded.size()) return fail("a sub-block past the end");
    data.insert(data.end(), coded.begin() + static_cast<ptrdiff_t>(at + 1),
                coded.begin() + static_cast<ptrdiff_t>(at + 1 + length));
    at += 1 + length;
  }
  if (at + 1 != coded.size()) return fail("bytes after the empty block");

  const uint32_t clear = 1u << minCodeSize;
  const uint32_t end = clear + 1;
  std::vector<std::vector<uint8_t>> table(4096);
  for (uint32_t c = 0; c < clear; ++c) table[c] = {static_cast<uint8_t>(c)};
  uint32_t next = end + 1;
  int bits = minCodeSize + 1;
  int previous = -1;  // none since the last clear
  size_t bit = 0;
  const size_t dataBits = data.size() * 8;
  bool first = true;
  std::set<std::string> strings;  // the table's entries since the last clear
  for (;;) {
    if (bit + static_cast<size_t>(bits) > dataBits) return fail("a code past the last sub-block");
    uint32_t code = 0;
    for (int i = 0; i < bits; ++i, ++bit) code |= static_cast<uint32_t>((data[bit / 8] >> (bit % 8)) & 1) << i;
    if (first && code != clear) return fail("no clear code first");
    first = false;
    if (code == clear) {
      if (bit > static_cast<size_t>(minCodeSize + 1)) ++r.Clears;
      next = end + 1;
      bits = minCodeSize + 1;
      previous = -1;
      strings.clear();
      continue;
    }
    if (code == end) {
      r.EndCodeBits = bits;
      r.TableSize = next;
      r.PaddingBits = dataBits - bit;
      break;
    }
    std::vector<uint8_t> string;
    if (code < next && !table[code].empty()) {
      string = table[code];
    } else if (code == next && previous >= 0) {
      string = table[static_cast<size_t>(previous)];
      string.push_back(string[0]);
    } else {
      return fail("code " + std::to_string(code) + " outside the table");
    }
    if (previous >= 0 && next < 4096) {
      table[next] = table[static_cast<size_t>(previous)];
      table[next].push_back(string[0]);
      if (countDuplicates && !strings.emplace(table[next].begin(), table[next].end()).second) ++r.Duplicates;
      ++next;
      if (next == (1u << bits) && bits < 12) ++bits;
    }
    r.Pixels.insert(r.Pixels.end(), string.begin(), string.end());
    previous = static_cast<int>(code);
  }
  if (dataBits - bit >= 8) return fail("a whole byte after the end code");
  for (; bit < dataBits; ++bit)
    if ((data[bit / 8] >> (bit % 8)) & 1) return fail("padding that is not zero");
  r.Ok = true;
  return r;
}

std::vector<uint8_t> Noise(size_t count, int minCodeSize, uint32_t seed) {
  std::vector<uint8_t> pixels(count);
  uint32_t state = seed;
  for (uint8_t& p : pixels) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    p = static_cast<uint8_t>(state & ((1u << minCodeSize) - 1));
  }
  return pixels;
}

// ---- The end code's width ------------------------------------------------------------------------

// A frame whose last code's table entry, the one a decoder adds and the coder does not, takes the
// table to 2^(EndCodeBits - 1): noise that fills the table Clears times, then a run of one value
// long enough for the codes after the last clear to reach it. Where it can (the data's length in
// bits follows from the code size, the width and the full tables before), the frame puts the end
// code's top bit alone in the data's last byte: a coder that writes the end code one bit narrower
// ends its data on the byte before, and the strict reader finds that bit missing. For the other
// code sizes and widths the narrower end code would still be read whole, its top bit taken from
// the padding; their rows check the width and the data all the same.
struct TEndCodeCase {
  int MinCodeSize;
  int EndCodeBits;
  size_t NoisePixels;
  size_t RunPixels;
  int Clears;
  bool TopBitAloneInLastByte;
};

const TEndCodeCase kEndCodeCases[] = {
    {2, 4, 19588, 3, 1, true},
    {2, 5, 0, 56, 0, true},
    {2, 6, 136971, 351, 7, true},
    {2, 7, 117370, 1654, 6, true},
    {2, 8, 97817, 7382, 5, true},
    {2, 9, 78275, 31126, 4, true},
    {2, 10, 58699, 128271, 3, true},
    {2, 11, 39141, 517654, 2, true},
    {2, 12, 19588, 2085903, 1, true},
    {3, 5, 12876, 16, 1, true},
    {3, 6, 0, 254, 0, false},
    {3, 7, 0, 1486, 0, false},
    {3, 8, 0, 7022, 0, false},
    {3, 9, 0, 30382, 0, true},
    {3, 10, 0, 126254, 0, false},
    {3, 11, 0, 514606, 0, false},
    {3, 12, 0, 2077742, 0, false},
    {4, 6, 9277, 92, 1, true},
    {4, 7, 55647, 1036, 6, true},
    {4, 8, 27823, 5996, 3, true},
    {4, 9, 0, 28442, 0, true},
    {4, 10, 46394, 121772, 5, true},
    {4, 11, 18520, 505516, 2, true},
    {4, 12, 64906, 2059436, 7, true},
    {5, 7, 7272, 436, 1, true},
    {5, 8, 0, 4466, 0, false},
    {5, 9, 0, 24754, 0, true},
    {5, 10, 0, 114482, 0, false},
    {5, 11, 21817, 489556, 3, true},
    {5, 12, 0, 2029106, 0, false},
    {6, 8, 5493, 1892, 1, true},
    {6, 9, 0, 18146, 0, true},
    {6, 10, 38457, 99236, 7, true},
    {6, 11, 32982, 458404, 6, true},
    {6, 12, 27482, 1963172, 5, true},
    {7, 9, 0, 8002, 0, true},
    {7, 10, 0, 73154, 0, false},
    {7, 11, 0, 400066, 0, false},
    {7, 12, 0, 1840322, 0, false},
    {8, 10, 3961, 32132, 1, true},
    {8, 11, 7898, 292996, 2, true},
    {8, 12, 11860, 1601156, 3, true},
};

void PrintTo(const TEndCodeCase& c, std::ostream* os) {
  *os << "code size " << c.MinCodeSize << ", an end code of " << c.EndCodeBits << " bits";
}

class LzwEndCode : public testing::TestWithParam<TEndCodeCase> {};

TEST_P(LzwEndCode, IsReadAtTheWidthTheTableReachedAndEndsTheData) {
  const TEndCodeCase& c = GetParam();
  std::vector<uint8_t> pixels = Noise(c.NoisePixels, c.MinCodeSize, 2463534242u);
  pixels.insert(pixels.end(), c.RunPixels, static_cast<uint8_t>((1u << c.MinCodeSize) - 1));
  TLzwCoder coder(c.MinCodeSize);
  std::vector<uint8_t> coded;
  ASSERT_TRUE(coder.Code(pixels.data(), pixels.size(), coded));

  const TReadData r = ReadStrictly(coded, c.MinCodeSize);
  ASSERT_TRUE(r.Ok) << r.Error;
  EXPECT_EQ(r.Pixels, pixels);
  // The row stands where it should: the table at the power of two, after so many clears.
  EXPECT_EQ(r.TableSize, 1u << (c.EndCodeBits - 1));
  EXPECT_EQ(r.EndCodeBits, c.EndCodeBits);
  EXPECT_EQ(r.Clears, c.Clears);
  EXPECT_EQ(r.PaddingBits == 7, c.TopBitAloneInLastByte) << r.PaddingBits << " bits of padding";
}

INSTANTIATE_TEST_SUITE_P(EveryPowerOfTwo, LzwEndCode,
                         testing::ValuesIn(kEndCodeCases),
                         [](const testing::TestParamInfo<TEndCodeCase>& info) {
                           return "Size" + std::to_string(info.param.MinCodeSize) + "End" +
                                  std::to_string(info.param.EndCodeBits) + "Bits";
                         });

// Frames of every code size that end at every width, and at none in particular: what the coder
// writes reads back strictly, as the same pixels.
TEST(LzwCoder, EveryFrameReadsBackStrictly) {
  for (int minCodeSize = 2; minCodeSize <= 8; ++minCodeSize) {
    TLzwCoder coder(minCodeSize);
    for (size_t count : {size_t{0}, size_t{1}, size_t{2}, size_t{57}, size_t{300}, size_t{5000}, size_t{40000}}) {
      for (int kind = 0; kind < 3; ++kind) {
        std::vector<uint8_t> pixels = Noise(count, kind == 2 ? 1 : minCodeSize, static_cast<uint32_t>(count + 7));
        if (kind == 1) std::fill(pixels.begin(), pixels.end(), uint8_t{1});
        std::vector<uint8_t> coded;
        ASSERT_TRUE(coder.Code(pixels.data(), pixels.size(), coded));
        const TReadData r = ReadStrictly(coded, minCodeSize);
        ASSERT_TRUE(r.Ok) << r.Error << " (code size " << minCodeSize << ", " << count << " pixels, kind " << kind
                          << ")";
        EXPECT_EQ(r.Pixels, pixels) << "code size " << minCodeSize << ", " << count << " pixels, kind " << kind;
      }
    }
  }
}

// ---- The limit ----------------------------------------------------------------------------------

struct TLimitCase {
  const char* Name;
  int MinCodeSize;
  std::vector<uint8_t> Pixels;
};

void PrintTo(const TLimitCase& c, std::ostream* os) { *os << c.Name; }

class LzwLimit : public testing::TestWithParam<TLimitCase> {};

// Every limit from nothing to a little past the whole data's size (for long data: around each of
// its sub-blocks' ends and the whole): the run fits exactly when the whole data does, appends just
// that, and otherwise leaves out as it was, never having held more than the limit past it. The
// same coder then codes the frame as before.
TEST_P(LzwLimit, OutNeverPassesTheLimit) {
  const TLimitCase& c = GetParam();
  TLzwCoder coder(c.MinCodeSize);
  std::vector<uint8_t> whole;
  ASSERT_TRUE(coder.Code(c.Pixels.data(), c.Pixels.size(), whole));

  std::vector<size_t> limits;
  for (size_t limit = 0; limit <= std::min<size_t>(whole.size() + 2, 600); ++limit) limits.push_back(limit);
  for (size_t block = 1 + 256; block < whole.size() + 256; block += 256)
    for (size_t limit = block - 3; limit <= block + 3; ++limit) limits.push_back(limit);
  for (size_t limit = whole.size() - 2; limit <= whole.size() + 2; ++limit) limits.push_back(limit);

  const std::vector<uint8_t> before = {0xA5, 0x5A, 0xA5};
  for (size_t limit : limits) {
    std::vector<uint8_t> out = before;
    const bool fits = coder.Code(c.Pixels.data(), c.Pixels.size(), out, limit);
    ASSERT_EQ(fits, whole.size() <= limit) << "limit " << limit << " of " << whole.size();
    ASSERT_LE(out.size() - before.size(), limit) << "limit " << limit << " of " << whole.size();
    if (fits) {
      ASSERT_EQ(std::vector<uint8_t>(out.begin() + 3, out.end()), whole) << "limit " << limit;
    } else {
      ASSERT_EQ(out, before) << "limit " << limit << " of " << whole.size();
    }
    ASSERT_TRUE(std::equal(out.begin(), out.begin() + 3, before.begin()));
  }
  std::vector<uint8_t> again;
  ASSERT_TRUE(coder.Code(c.Pixels.data(), c.Pixels.size(), again));
  EXPECT_EQ(again, whole);
}

std::vector<uint8_t> Runs(size_t count) {
  std::vector<uint8_t> pixels(count);
  for (size_t i = 0; i < count; ++i) pixels[i] = static_cast<uint8_t>((i / 37) % 3);
  return pixels;
}

INSTANTIATE_TEST_SUITE_P(AroundTheSize, LzwLimit,
                         testing::Values(TLimitCase{"FourPixelsOfNoise", 2, Noise(4, 2, 12345)},
                                         TLimitCase{"NoPixels", 4, {}},
                                         TLimitCase{"OnePixel", 8, {7}},
                                         TLimitCase{"NoiseOfTwoBits", 2, Noise(3000, 2, 99)},
                                         TLimitCase{"NoiseOfEightBits", 8, Noise(20000, 8, 4242)},
                                         TLimitCase{"RunsOfThreeValues", 5, Runs(100000)},
                                         TLimitCase{"OneValue", 3, std::vector<uint8_t>(250000, 6)}),
                         [](const testing::TestParamInfo<TLimitCase>& info) { return std::string(info.param.Name); });

// ---- The optimizing coder -----------------------------------------------------------------------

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
