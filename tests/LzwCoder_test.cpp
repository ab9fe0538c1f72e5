// The GIF library's greedy LZW coder on its own: its data read back by a strict reader of the
// format's codes (LzwReadBack.h); the end code's width where the table reaches each power of two;
// and the limit of a coding run, which out never passes.
#include "LzwCoder.h"
#include "LzwReadBack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace {

using hrefgf::TLzwCoder;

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

}  // namespace
