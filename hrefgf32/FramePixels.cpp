#include "FramePixels.h"

#include "EightPixels.h"

#include <algorithm>
#include <cstring>

namespace hrefgf {

TColorTable FrameTable(const TLockedDib& dib, uint8_t lastColorIndex) {
  const std::vector<uint32_t>& colors = dib.Colors();
  const size_t used = std::min(colors.size(), size_t{lastColorIndex} + 1);
  TColorTable table;
  while ((size_t{1} << table.Bits) < used) ++table.Bits;
  table.Colors.assign(size_t{1} << table.Bits, 0);
  std::copy(colors.begin(), colors.begin() + static_cast<ptrdiff_t>(used), table.Colors.begin());
  return table;
}

bool TFramePixels::Read(const TLockedDib& dib, const TFrame& frame, size_t tableSize) {
  FRowOf.clear();
  if (frame.Interlace) {
    // Every eighth row from 0, every eighth from 4, every fourth from 2, every second from 1.
    static const int kStart[4] = {0, 4, 2, 1};
    static const int kStep[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
      for (int32_t y = kStart[pass]; y < frame.Height; y += kStep[pass]) FRowOf.push_back(static_cast<uint32_t>(y));
  } else {
    for (int32_t y = 0; y < frame.Height; ++y) FRowOf.push_back(static_cast<uint32_t>(y));
  }
  const size_t width = frame.Width;
  FIndexes.resize(width * frame.Height);
  uint8_t* out = FIndexes.data();
  for (const uint32_t y : FRowOf) {
    const uint8_t* row = dib.Row(static_cast<int32_t>(y));
    if (dib.Bits() == 8) {
      std::memcpy(out, row, width);
    } else if (dib.Bits() == 4) {  // two pixels a byte, the first in the high half
      for (size_t x = 0; x + 1 < width; x += 2) {
        out[x] = static_cast<uint8_t>(row[x / 2] >> 4);
        out[x + 1] = static_cast<uint8_t>(row[x / 2] & 0x0F);
      }
      if (width % 2 != 0) out[width - 1] = static_cast<uint8_t>(row[width / 2] >> 4);
    } else {
      for (size_t x = 0; x < width; ++x)
        out[x] = static_cast<uint8_t>((row[x / 8] >> (7 - x % 8)) & 1);
    }
    out += width;
  }
  // The table's size is a power of two: every index fits when no pixel has a bit above it.
  uint64_t bits = 0;
  size_t at = 0;
  for (; at + 8 <= FIndexes.size(); at += 8) bits |= Load8(FIndexes.data() + at);
  for (; at < FIndexes.size(); ++at) bits |= FIndexes[at];
  const uint64_t outside = kEveryByte * static_cast<uint8_t>(~(tableSize - 1) & 0xFF);
  return tableSize >= 256 || (bits & outside) == 0;
}

}  // namespace hrefgf
