#include "LzwCoder.h"

#include "EightPixels.h"

#include <algorithm>

namespace {

constexpr uint32_t kMaxCodes = 4096;  // 12-bit codes

}  // namespace

TLzwCoder::TLzwCoder(int minCodeSize)
    : FMinCodeSize(std::clamp(minCodeSize, 2, 8)),
      FClearCode(1u << FMinCodeSize),
      FEndCode(FClearCode + 1),
      FChildren(static_cast<size_t>(kMaxCodes) << FMinCodeSize, 0),
      FRuns(size_t{1} << FMinCodeSize) {}

void TLzwCoder::Reset() {
  // Only the codes given out so far can have children.
  std::fill(FChildren.begin(), FChildren.begin() + (static_cast<ptrdiff_t>(FNext) << FMinCodeSize), uint16_t{0});
  FNext = FEndCode + 1;
  FBits = FMinCodeSize + 1;
  for (size_t v = 0; v < FRuns.size(); ++v) FRuns[v].assign(1, static_cast<uint16_t>(v));
}

void TLzwCoder::Learn(uint32_t code, uint32_t pixel) {
  Put(code);
  FChildren[(static_cast<size_t>(code) << FMinCodeSize) + pixel] = static_cast<uint16_t>(FNext);
  std::vector<uint16_t>& runs = FRuns[pixel];
  if (code == runs.back()) runs.push_back(static_cast<uint16_t>(FNext));  // one longer run of pixel
  ++FNext;
  if (FNext > (1u << FBits) && FBits < 12) ++FBits;
  if (FNext == kMaxCodes) {
    Put(FClearCode);
    Reset();
  }
}

void TLzwCoder::Put(uint32_t code) {
  FBitBuffer |= static_cast<uint64_t>(code) << FBitCount;
  FBitCount += FBits;
  if (FBitCount >= 32) FlushBits(false);
}

// Moves whole bytes (all: the last partial one too) into 255-byte sub-blocks. A sub-block that
// would take out past the limit is not appended, and the run has given up; the check costs one
// comparison a sub-block, not one a code.
void TLzwCoder::FlushBits(bool all) {
  while (FBitCount >= 8 || (all && FBitCount > 0)) {
    FBlock[FBlockUsed++] = static_cast<uint8_t>(FBitBuffer);
    FBitBuffer >>= 8;
    FBitCount = FBitCount >= 8 ? FBitCount - 8 : 0;
    if (FBlockUsed == 255) PutBlock();
  }
  if (all && FBlockUsed > 0) PutBlock();
}

void TLzwCoder::PutBlock() {
  if (FOut->size() + 1 + static_cast<size_t>(FBlockUsed) > FEndLimit) {
    FGaveUp = true;
  } else if (!FGaveUp) {
    FOut->push_back(static_cast<uint8_t>(FBlockUsed));
    FOut->insert(FOut->end(), FBlock, FBlock + FBlockUsed);
  }
  FBlockUsed = 0;
}

bool TLzwCoder::Code(const uint8_t* pixels, size_t count, std::vector<uint8_t>& out, size_t limit) {
  const size_t start = out.size();
  // The data ends with the empty block, so out may take at most limit bytes and the sub-blocks at
  // most one fewer.
  if (limit == 0) return false;
  FOut = &out;
  FEndLimit = limit - 1 > SIZE_MAX - start ? SIZE_MAX : start + limit - 1;
  FGaveUp = false;
  FBitBuffer = 0;
  FBitCount = 0;
  FBlockUsed = 0;
  out.push_back(static_cast<uint8_t>(FMinCodeSize));
  Reset();
  Put(FClearCode);
  const uint32_t mask = (1u << FMinCodeSize) - 1;
  size_t i = 0;
  uint32_t current = 0;  // the code of the string so far
  while (i < count) {
    if (FGaveUp) {
      out.resize(start);
      return false;
    }
    // A string starts at i. Along a run of its value the table's strings are tried by length:
    // the longest one of that value that the run fills is where the string stands.
    const uint32_t value = pixels[i] & mask;
    for (;;) {
      const std::vector<uint16_t>& runs = FRuns[value];
      const size_t longest = runs.size();
      const size_t length = RunLength(pixels + i, std::min(count - i, longest + 1), value);
      if (length <= longest) {
        current = runs[length - 1];
        i += length;
        break;
      }
      // The run is longer than any string of its value: the longest is written, the table learns
      // it one longer, and a new string starts where it ended.
      i += longest;
      Learn(runs[longest - 1], value);
    }
    // Then pixel by pixel, as far as the table knows the string.
    while (i < count) {
      const uint32_t pixel = pixels[i] & mask;
      const uint32_t child = FChildren[(static_cast<size_t>(current) << FMinCodeSize) + pixel];
      if (child == 0) {
        Learn(current, pixel);
        break;
      }
      current = child;
      ++i;
    }
  }
  if (count > 0) {
    Put(current);
    // A decoder adds a table entry after the last code too, which the coder never learns, and
    // reads the end code one bit wider if that entry takes the table to a power of two. After
    // the clear code the first code adds none, but then FNext is two past the clear code, never a
    // power of two; and a full table has just been cleared, so FNext never reaches 4096 here.
    if (FNext == (1u << FBits) && FBits < 12) ++FBits;
  }
  Put(FEndCode);
  FlushBits(true);
  if (FGaveUp) {
    out.resize(start);
    return false;
  }
  out.push_back(0);
  return true;
}
