// A frame's colour table and pixels as the GIF writes them, read from its DIB: the table padded to
// a power of two, the pixels as 8-bit indexes in the order their rows are written. No pixel gets
// past Read that indexes beyond the table.
#pragma once

#include "DibReader.h"
#include "FrameValues.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace hrefgf {

// A colour table as the GIF writes it: 2 to 256 entries, a power of two, as 0x00RRGGBB.
struct TColorTable {
  std::vector<uint32_t> Colors;
  int Bits = 1;
  friend bool operator==(const TColorTable&, const TColorTable&) = default;
};

// The DIB's colour table as the GIF writes it: at most lastColorIndex + 1 entries, padded with
// black to a power of two of at least two entries.
TColorTable FrameTable(const TLockedDib& dib, uint8_t lastColorIndex);

class TFramePixels {
public:
  // The frame's part of the DIB, rows in writing order (interlaced or not); false when a pixel
  // indexes no entry of a table of tableSize entries.
  bool Read(const TLockedDib& dib, const TFrame& frame, size_t tableSize);

  const std::vector<uint8_t>& Indexes() const { return FIndexes; }
  // Hands the indexes over to into, whose buffer the next Read fills instead.
  void TakeIndexes(std::vector<uint8_t>& into) { FIndexes.swap(into); }
  // The frame row of each written row.
  const std::vector<uint32_t>& RowOf() const { return FRowOf; }

private:
  std::vector<uint8_t> FIndexes;
  std::vector<uint32_t> FRowOf;
};

}  // namespace hrefgf
