// Inside the library: a frame's LZW codes written as its data, the way every decoder reads them:
// the minimum code size byte, the codes packed from the lowest bit up into sub-blocks of up to
// 255 bytes, and the empty block that ends them. A code is as wide as the decoder's table is
// large when it reads it, and the decoder's table grows by one entry a code but the first after a
// clear: the writer follows that count itself, so the coders give it only the codes.
#pragma once

#include "GifFormat.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace hrefgf {

class TLzwCodeWriter {
public:
  // minCodeSize: as the coder's table has it, from 2 to 8.
  explicit TLzwCodeWriter(int minCodeSize);

  // Starts the data at the end of out with the minimum code size byte and the clear code. The
  // data may take at most limit bytes, the empty block that ends it included.
  void Begin(std::vector<uint8_t>& out, size_t limit);

  // A code that another follows. True when the decoder's table is full after it: the writer has
  // then written the clear code, and the coder starts its table again too.
  bool Put(uint32_t code) {
    Write(code);
    ++FNext;
    if (FNext > (1u << FBits) && FBits < kMaxCodeBits) ++FBits;
    if (FNext < kMaxCodes) return false;
    Write(FClearCode);
    FNext = FClearCode + 2;
    FBits = FMinCodeSize + 1;
    return true;
  }

  // The last code of a frame with pixels. A decoder adds a table entry after it too, and reads the
  // end code one bit wider if that entry takes the table to a power of two. After the clear code
  // the first code adds none, but then the count is two past the clear code, never a power of
  // two; and a full table has just been cleared, so the count never reaches 4096 here.
  void PutLast(uint32_t code) {
    Write(code);
    if (FNext == (1u << FBits) && FBits < kMaxCodeBits) ++FBits;
  }

  // Whether the data has already passed its limit: the coder may stop, End will say false.
  bool GaveUp() const { return FGaveUp; }

  // The end code, the last sub-block and the empty block: true, or false with out as it was before
  // Begin once the data would take more than the limit (out never does).
  bool End();

private:
  void Write(uint32_t code) {
    FBitBuffer |= static_cast<uint64_t>(code) << FBitCount;
    FBitCount += FBits;
    if (FBitCount >= 32) FlushBits(false);
  }
  // Moves whole bytes (all: the last partial one too) into sub-blocks.
  void FlushBits(bool all);
  // Appends the sub-block of FBlock's bytes to out unless that takes it past FEndLimit; the check
  // costs one comparison a sub-block, not one a code.
  void PutBlock();

  int FMinCodeSize;
  uint32_t FClearCode;
  uint32_t FNext = 0;  // the decoder's next table entry
  int FBits = 0;
  uint64_t FBitBuffer = 0;
  int FBitCount = 0;
  std::vector<uint8_t>* FOut = nullptr;
  size_t FStart = 0;
  size_t FEndLimit = SIZE_MAX;  // the most out may hold before the empty block that ends the data
  bool FGaveUp = false;
  uint8_t FBlock[kMostSubBlockBytes];
  size_t FBlockUsed = 0;
};

}  // namespace hrefgf
