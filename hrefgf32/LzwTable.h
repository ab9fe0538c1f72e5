// Inside the library: the string table of the LZW coders, as both build it. A string is a code;
// the table learns a string as an earlier one followed by one pixel. Runs of one value, most of
// what a frame holds, are also listed by their length, so that a coder matches a run by measuring
// it instead of walking it pixel by pixel.
#pragma once

#include "GifFormat.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace hrefgf {

class TLzwTable {
public:
  // minCodeSize: the bits of the frame's colour table; below 2 counts as 2, above 8 as 8.
  explicit TLzwTable(int minCodeSize);

  int MinCodeSize() const { return FMinCodeSize; }
  uint32_t Mask() const { return FMask; }  // of a pixel's bits
  uint32_t ClearCode() const { return FMask + 1; }
  uint32_t EndCode() const { return FMask + 2; }
  // The code number the next string takes.
  uint32_t Next() const { return FNext; }
  bool Full() const { return FNext == kMaxCodes; }

  // Room for every run a table can learn, so that learning one never allocates.
  void ReserveRuns();
  // Back to the single pixels, as after a clear code.
  void Reset();

  // The string `code` followed by pixel, 0 where the table holds none (no string is code 0).
  uint32_t Child(uint32_t code, uint32_t pixel) const {
    return FChildren[(static_cast<size_t>(code) << FMinCodeSize) + pixel];
  }
  // Runs(v)[k - 1] is the code of the string of k times v, as far as the table holds such strings.
  const std::vector<uint16_t>& Runs(uint32_t value) const { return FRuns[value]; }

  // The string `code` followed by pixel takes the next code number; the table learns it unless it
  // holds it already (a decoder spends the number all the same). Logged, to be undone, when
  // logged is true.
  void Add(uint32_t code, uint32_t pixel, bool logged) {
    const size_t at = (static_cast<size_t>(code) << FMinCodeSize) + pixel;
    if (FChildren[at] == 0) {
      const bool run = Learn(at, code, pixel);
      if (logged) FLog.push_back(static_cast<uint32_t>(at * 2 + (run ? 1 : 0)));
    }
    ++FNext;
  }
  // As Add, for a string the table does not hold (the greedy parse makes no other), unlogged.
  void AddNew(uint32_t code, uint32_t pixel) {
    Learn((static_cast<size_t>(code) << FMinCodeSize) + pixel, code, pixel);
    ++FNext;
  }
  // Forgets every logged string, and the next code number is next again.
  void Undo(uint32_t next);

private:
  // The child at index at, `code` followed by pixel, is the next code; true when it is one longer
  // run of pixel.
  bool Learn(size_t at, uint32_t code, uint32_t pixel) {
    FChildren[at] = static_cast<uint16_t>(FNext);
    std::vector<uint16_t>& runs = FRuns[pixel];
    const bool run = code == runs.back();
    if (run) runs.push_back(static_cast<uint16_t>(FNext));
    return run;
  }

  int FMinCodeSize;
  uint32_t FMask;
  uint32_t FNext = 0;
  // The child of code c by pixel p at c * 2^minCodeSize + p, 0 for none. Kept small, as it is read
  // for nearly every pixel.
  std::vector<uint16_t> FChildren;
  std::vector<std::vector<uint16_t>> FRuns;
  std::vector<uint32_t> FLog;  // the children set since the last Undo: index * 2 + run learnt
};

}  // namespace hrefgf
