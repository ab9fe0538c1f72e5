// Global memory of the platform layer: handles, lock counts, sizes and the way back from an
// address to its handle, which the DIB holder relies on to free what it holds.
#include "Diagnostics.h"
#include "Memory.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(GlobalMemory, LockCountsAreKeptAndReported) {
  const HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 100);
  ASSERT_NE(h, 0u);
  EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 0u);
  void* first = GlobalLock(h);
  void* second = GlobalLock(h);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);  // a movable block stays where it is while locked
  EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 2u);
  EXPECT_EQ(GlobalUnlock(h), TRUE);  // still locked once
  EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 1u);
  EXPECT_EQ(GlobalUnlock(h), FALSE);  // now unlocked
  EXPECT_EQ(GlobalUnlock(h), FALSE);  // and unlocking again changes nothing
  EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 0u);
  EXPECT_EQ(GlobalFree(h), 0u);
}

TEST(GlobalMemory, HandleFromAddressAndSize) {
  const HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 77);
  auto* p = static_cast<char*>(GlobalLock(h));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(GlobalHandle(p), h);
  EXPECT_EQ(GlobalHandle(p + 1), 0u);  // only the block's start leads back
  EXPECT_EQ(GlobalHandle(nullptr), 0u);
  EXPECT_EQ(GlobalSize(h), 77u);
  GlobalUnlock(h);
  GlobalFree(h);
  EXPECT_EQ(GlobalHandle(p), 0u);  // a freed block's address is forgotten
}

TEST(GlobalMemory, ZeroInitFillsWithZeros) {
  // Dirty some memory first, so a block that is not zero-filled would likely show it.
  for (int i = 0; i < 8; ++i) {
    const HGLOBAL dirty = GlobalAlloc(GMEM_MOVEABLE, 4096);
    std::memset(GlobalLock(dirty), 0xEE, 4096);
    GlobalUnlock(dirty);
    GlobalFree(dirty);
  }
  const HGLOBAL h = GlobalAlloc(GHND, 4096);
  const auto* p = static_cast<const unsigned char*>(GlobalLock(h));
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < 4096; ++i) ASSERT_EQ(p[i], 0) << i;
  GlobalUnlock(h);
  GlobalFree(h);
}

TEST(GlobalMemory, FreeingGivesTheHandleBackOnlyWhenUnknown) {
  const int32_t before = LiveGlobalBlocks();
  const HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 8);
  GlobalLock(h);
  EXPECT_EQ(LiveGlobalBlocks(), before + 1);
  EXPECT_EQ(GlobalFree(h), 0u);  // a locked block is freed as well
  EXPECT_EQ(LiveGlobalBlocks(), before);
  EXPECT_EQ(GlobalFree(h), h);  // the second time the handle is unknown
  EXPECT_EQ(GlobalFree(0), 0u);
  EXPECT_EQ(GlobalFlags(h), GMEM_INVALID_HANDLE);
  EXPECT_EQ(GlobalSize(h), 0u);
  EXPECT_EQ(GlobalLock(h), nullptr);
  EXPECT_EQ(GlobalUnlock(h), FALSE);
}

TEST(GlobalMemory, BlockOfNoBytesHasAHandleButNoAddress) {
  const HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 0);
  ASSERT_NE(h, 0u);
  EXPECT_EQ(GlobalLock(h), nullptr);
  EXPECT_EQ(GlobalSize(h), 0u);
  EXPECT_EQ(GlobalFlags(h), GMEM_DISCARDED);
  EXPECT_EQ(GlobalFree(h), 0u);
}

TEST(GlobalMemory, RefusesWhatItDoesNotKeep) {
  EXPECT_EQ(GlobalAlloc(0, 16), 0u) << "fixed blocks are not kept: the layer hands out handles only";
  EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE | 0x1000, 16), 0u);
  EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, SIZE_T{1} << 31), 0u) << "more than a 32-bit process could have";
}

TEST(GlobalMemory, HandlesAreDistinctAndNeverZero) {
  HGLOBAL handles[64];
  for (HGLOBAL& h : handles) {
    h = GlobalAlloc(GMEM_MOVEABLE, 1);
    ASSERT_NE(h, 0u);
  }
  for (int i = 0; i < 64; ++i)
    for (int j = i + 1; j < 64; ++j) ASSERT_NE(handles[i], handles[j]);
  for (HGLOBAL h : handles) GlobalFree(h);
}

}  // namespace
