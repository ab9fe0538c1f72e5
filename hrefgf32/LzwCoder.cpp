#include "LzwCoder.h"

#include "EightPixels.h"

#include <algorithm>

namespace hrefgf {

TLzwCoder::TLzwCoder(int minCodeSize) : FTable(minCodeSize), FWriter(FTable.MinCodeSize()) {}

bool TLzwCoder::Code(const uint8_t* pixels, size_t count, std::vector<uint8_t>& out, size_t limit) {
  FWriter.Begin(out, limit);
  FTable.Reset();
  const uint32_t mask = FTable.Mask();
  size_t i = 0;
  uint32_t current = 0;  // the code of the string so far
  while (i < count) {
    if (FWriter.GaveUp()) return FWriter.End();
    // A string starts at i. Along a run of its value the table's strings are tried by length:
    // the longest one of that value that the run fills is where the string stands.
    const uint32_t value = pixels[i] & mask;
    for (;;) {
      const std::vector<uint16_t>& runs = FTable.Runs(value);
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
      const uint32_t child = FTable.Child(current, pixel);
      if (child == 0) {
        Learn(current, pixel);
        break;
      }
      current = child;
      ++i;
    }
  }
  if (count > 0) FWriter.PutLast(current);
  return FWriter.End();
}

}  // namespace hrefgf
