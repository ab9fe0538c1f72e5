/*
 * Codes gather in a bit buffer, move bytewise into a sub-block, and reach the caller's vector a
 * whole sub-block at a time. Begin resets this state, so it precedes every other call; End flushes
 * the remainder or cuts the vector back.
 */
#include "LzwCodeWriter.h"

namespace hrefgf {

TLzwCodeWriter::TLzwCodeWriter(int minCodeSize) : FMinCodeSize(minCodeSize), FClearCode(1u << minCodeSize) {}

void TLzwCodeWriter::Begin(std::vector<uint8_t>& out, size_t limit) {
  FOut = &out;
  FStart = out.size();
  // The data ends with the empty block, so the sub-blocks may take at most one byte fewer.
  FGaveUp = limit == 0;
  // With 10 bytes in out and a limit of 100, this is 109; a sum that would overflow becomes
  // SIZE_MAX.
  FEndLimit = limit == 0 || limit - 1 > SIZE_MAX - FStart ? SIZE_MAX : FStart + limit - 1;
  FBitBuffer = 0;
  FBitCount = 0;
  FBlockUsed = 0;
  FNext = FClearCode + 2;
  FBits = FMinCodeSize + 1;
  if (!FGaveUp) out.push_back(static_cast<uint8_t>(FMinCodeSize));
  Write(FClearCode);
}

void TLzwCodeWriter::FlushBits(bool all) {
  while (FBitCount >= 8 || (all && FBitCount > 0)) {
    FBlock[FBlockUsed++] = static_cast<uint8_t>(FBitBuffer);
    FBitBuffer >>= 8;
    FBitCount = FBitCount >= 8 ? FBitCount - 8 : 0;
    if (FBlockUsed == kMostSubBlockBytes) PutBlock();
  }
  if (all && FBlockUsed > 0) PutBlock();
}

void TLzwCodeWriter::PutBlock() {
  if (FOut->size() + 1 + FBlockUsed > FEndLimit) {
    FGaveUp = true;
  } else if (!FGaveUp) {
    FOut->push_back(static_cast<uint8_t>(FBlockUsed));
    FOut->insert(FOut->end(), FBlock, FBlock + FBlockUsed);
  }
  // Emptied even after giving up, so further codes cannot overrun FBlock.
  FBlockUsed = 0;
}

bool TLzwCodeWriter::End() {
  if (!FGaveUp) {
    Write(FClearCode + 1);
    FlushBits(true);
  }
  // Tested again because the flush above may itself pass the limit.
  if (FGaveUp) {
    FOut->resize(FStart);
    return false;
  }
  FOut->push_back(kBlockTerminator);
  return true;
}

}  // namespace hrefgf
