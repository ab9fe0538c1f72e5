// Inside the library: the GIF's LZW coding of one frame's pixels into its data sub-blocks, with
// variable-length codes of up to 12 bits, a clear code first and whenever the table is full. The
// greedy parse: each string the longest the table knows. Runs of one value, most of what a frame
// holds, are matched against the table's strings of that value by their length, not pixel by
// pixel; the codes are the same either way.
#pragma once

#include "LzwCodeWriter.h"
#include "LzwTable.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace hrefgf {

class TLzwCoder {
public:
  // minCodeSize: the bits of the frame's colour table; below 2 counts as 2. A coder serves any
  // number of frames of that size.
  explicit TLzwCoder(int minCodeSize);

  int MinCodeSize() const { return FTable.MinCodeSize(); }

  // Codes count pixels, each below 2^minCodeSize, and appends the frame's data (the minimum code
  // size byte, the sub-blocks and the empty block that ends them) to out. Every code, the end
  // code too, is as wide as a decoder reads it. Gives up, with false, once out would grow beyond
  // limit bytes: out never does, and is left as it was.
  bool Code(const uint8_t* pixels, size_t count, std::vector<uint8_t>& out, size_t limit = SIZE_MAX);

private:
  // Writes the string `code`; the table learns it followed by `pixel`.
  void Learn(uint32_t code, uint32_t pixel) {
    const bool full = FWriter.Put(code);
    FTable.AddNew(code, pixel);
    if (full) FTable.Reset();
  }

  TLzwTable FTable;
  TLzwCodeWriter FWriter;
};

}  // namespace hrefgf
