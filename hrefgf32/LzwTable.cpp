/*
 * Clears and rolls back the string table; Reset must come before the first Add, as construction
 * leaves the run lists empty.
 */
#include "LzwTable.h"

#include <algorithm>

namespace hrefgf {

TLzwTable::TLzwTable(int minCodeSize)
    : FMinCodeSize(std::clamp(minCodeSize, 2, 8)),
      FMask((1u << FMinCodeSize) - 1),
      FChildren(static_cast<size_t>(kMaxCodes) << FMinCodeSize, 0),
      FRuns(size_t{1} << FMinCodeSize) {}

void TLzwTable::ReserveRuns() {
  for (std::vector<uint16_t>& runs : FRuns) runs.reserve(kMaxCodes);
  FLog.reserve(1024);
}

void TLzwTable::Reset() {
  // Only the codes given out so far can have children.
  std::fill(FChildren.begin(), FChildren.begin() + (static_cast<ptrdiff_t>(FNext) << FMinCodeSize), uint16_t{0});
  // The clearing above needs the old value, so this comes after it.
  FNext = EndCode() + 1;
  for (size_t v = 0; v < FRuns.size(); ++v) FRuns[v].assign(1, static_cast<uint16_t>(v));
}

void TLzwTable::Undo(uint32_t next) {
  for (auto entry = FLog.rbegin(); entry != FLog.rend(); ++entry) {
    // With 2-bit pixels, code 3 followed by 3 is logged as 31: child 15 is cleared and Runs(3)
    // loses its longest.
    const size_t at = *entry / 2;
    FChildren[at] = 0;
    if ((*entry & 1) != 0) FRuns[at & FMask].pop_back();
  }
  FLog.clear();
  FNext = next;
}

}  // namespace hrefgf
