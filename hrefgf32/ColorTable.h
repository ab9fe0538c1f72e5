// Inside the library: colour tables for a true-colour picture and the mapping of its pixels onto
// them. Colours are 0x00RRGGBB. A picture with few colours keeps them exactly; one with more gets
// a median cut, and every pixel then takes the nearest entry.
#pragma once

#include "ColorHash.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace hrefgf {

// The picture's own colours, gathered in the order in which they first appear while each pixel
// gets its index among them; it gives up once more than limit colours have come.
class TOwnColors {
public:
  explicit TOwnColors(size_t limit);
  // Indexes of count pixels; false when a colour beyond the limit came, and then nothing is certain.
  bool Add(const uint32_t* pixels, size_t count, uint8_t* indexes);
  const std::vector<uint32_t>& Table() const { return FTable; }

private:
  size_t FLimit;
  std::vector<uint32_t> FTable;
  TColorHash<uint8_t> FIndexOf;
  uint32_t FLast = 0xFFFFFFFFu;  // never a colour: the first pixel is looked up
  uint8_t FLastIndex = 0;
};

// At most `colors` entries that stand for the picture's colours, by a median cut: the colour space
// is cut box by box, always the box whose pixels stray most from its mean, across the channel along
// which it spreads most, at the place that leaves the two halves the least squared error; each box
// then gives its mean colour.
std::vector<uint32_t> MedianCutColors(const uint32_t* pixels, size_t count, size_t colors);

// Table index for a colour: the entry that equals it, else the nearest one (by the sum of squared
// red, green and blue differences, the first of equals). Answers are remembered.
class TColorMapper {
public:
  explicit TColorMapper(std::vector<uint32_t> table);
  uint8_t Index(uint32_t rgb);
  const std::vector<uint32_t>& Table() const { return FTable; }

private:
  uint8_t Nearest(uint32_t rgb) const;

  std::vector<uint32_t> FTable;
  TColorHash<uint8_t> FIndexOf;
};

}  // namespace hrefgf
