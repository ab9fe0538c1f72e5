// The hash of colours that the GIF library and the recorder look colours up in: colours that start
// at the same slot, a table that grows, values changed in place, and the key that marks a free slot.
#include "ColorHash.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

using hrefgf::TColorHash;

// The first `count` colours from `from` on whose search starts at `slot` of a table of that size.
std::vector<uint32_t> ColoursStartingAt(size_t slot, size_t slotCount, size_t count, uint32_t from = 0) {
  std::vector<uint32_t> colours;
  for (uint32_t c = from; colours.size() < count; ++c)
    if (TColorHash<uint8_t>::HomeSlot(c, slotCount) == slot) colours.push_back(c);
  return colours;
}

TEST(ColorHash, EmptyFindsNoColourNotEvenTheFreeMark) {
  const TColorHash<uint8_t> hash(16);
  for (const uint32_t c : {0x000000u, 0xFFFFFFu, 0x123456u, 0xFFFFFFFFu, 0xFF000000u})
    EXPECT_EQ(hash.Find(c), nullptr) << std::hex << c;
}

// 0xFFFFFFFF marks a free slot; asked for, it must be white, not a free slot taken for a colour.
TEST(ColorHash, TheTopByteIsNoPartOfAColour) {
  TColorHash<uint8_t> hash(16);
  hash.Add(0x00FFFFFF, 1);
  hash.Add(0xFF000000, 2);  // black, opaque
  hash.Add(0x80123456, 3);
  ASSERT_NE(hash.Find(0xFFFFFFFF), nullptr);
  EXPECT_EQ(*hash.Find(0xFFFFFFFF), 1);
  ASSERT_NE(hash.Find(0x00000000), nullptr);
  EXPECT_EQ(*hash.Find(0x00000000), 2);
  ASSERT_NE(hash.Find(0xFF123456), nullptr);
  EXPECT_EQ(*hash.Find(0xFF123456), 3);
  EXPECT_EQ(hash.Size(), 3u);
}

// Colours that all start at the last slot fill it and run on round the end of the table; each is
// still found with its own index, and a search for one more of them stops at the first free slot.
TEST(ColorHash, CollidingColoursRunRoundTheEnd) {
  TColorHash<uint8_t> hash(16);
  const size_t slots = hash.SlotCount();
  const std::vector<uint32_t> last = ColoursStartingAt(slots - 1, slots, 13);
  const std::vector<uint32_t> first = ColoursStartingAt(0, slots, 2);
  for (size_t i = 0; i < 12; ++i) hash.Add(last[i], static_cast<uint8_t>(i));
  hash.Add(first[0], 100);  // its own slot is taken by then
  ASSERT_EQ(hash.SlotCount(), slots) << "no growth: the run must stay where it is";
  for (size_t i = 0; i < 12; ++i) {
    ASSERT_NE(hash.Find(last[i]), nullptr) << i;
    EXPECT_EQ(*hash.Find(last[i]), i);
  }
  ASSERT_NE(hash.Find(first[0]), nullptr);
  EXPECT_EQ(*hash.Find(first[0]), 100);
  EXPECT_EQ(hash.Find(last[12]), nullptr);
  EXPECT_EQ(hash.Find(first[1]), nullptr);
}

TEST(ColorHash, GrowsPastHalfFullAndKeepsEveryColour) {
  TColorHash<uint32_t> hash(1);
  ASSERT_EQ(hash.SlotCount(), 16u);
  const auto colour = [](uint32_t i) { return (i * 2654435761u) & 0xFFFFFFu; };  // distinct below 2^24
  for (uint32_t i = 0; i < 8; ++i) hash.Add(colour(i), i);
  EXPECT_EQ(hash.SlotCount(), 16u) << "half full is not yet past half";
  hash.Add(colour(8), 8);
  EXPECT_EQ(hash.SlotCount(), 32u);
  constexpr uint32_t kCount = 100000;
  for (uint32_t i = 9; i < kCount; ++i) hash.Add(colour(i), i);
  EXPECT_EQ(hash.Size(), kCount);
  EXPECT_GE(hash.SlotCount(), 2 * kCount);
  for (uint32_t i = 0; i < kCount; ++i) {
    const uint32_t* index = hash.Find(colour(i));
    ASSERT_NE(index, nullptr) << i;
    ASSERT_EQ(*index, i);
  }
  for (uint32_t i = kCount; i < kCount + 1000; ++i) ASSERT_EQ(hash.Find(colour(i)), nullptr) << i;
  // Every colour once, with its index.
  std::vector<int> seen(kCount, 0);
  hash.ForEach([&](uint32_t rgb, uint32_t index) {
    ASSERT_LT(index, kCount);
    EXPECT_EQ(rgb, colour(index));
    ++seen[index];
  });
  EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), static_cast<ptrdiff_t>(kCount));
}

// The median cut's histogram counts each colour's pixels in its value, through the table's growth.
TEST(ColorHash, ValuesCountInPlace) {
  TColorHash<uint64_t> pixelsOf(1);
  for (uint32_t i = 0; i < 3000; ++i) {
    const uint32_t rgb = (i % 100) * 0x030507u;  // 100 colours, 30 pixels each
    uint64_t* n = pixelsOf.Find(rgb);
    if (n != nullptr)
      ++*n;
    else
      pixelsOf.Add(rgb, 1);
  }
  EXPECT_EQ(pixelsOf.Size(), 100u);
  size_t colours = 0;
  pixelsOf.ForEach([&](uint32_t, uint64_t n) {
    EXPECT_EQ(n, 30u);
    ++colours;
  });
  EXPECT_EQ(colours, 100u);
}

TEST(ColorHash, AWholeTableOf256Entries) {
  TColorHash<uint8_t> hash(256);
  for (uint32_t i = 0; i < 256; ++i) hash.Add(i * 0x010101u, static_cast<uint8_t>(i));  // the greys
  for (uint32_t i = 0; i < 256; ++i) {
    ASSERT_NE(hash.Find(i * 0x010101u), nullptr) << i;
    EXPECT_EQ(*hash.Find(i * 0x010101u), i);
  }
  EXPECT_EQ(hash.Find(0x010100), nullptr);
}

}  // namespace
