// Colours to a value each, looked up once a pixel by the GIF library and by the recorder: mostly a
// colour's index in a colour table, or for the median cut's histogram its number of pixels. Colours
// are 0x00RRGGBB; the top byte of a key is left out, so the key that marks a free slot, 0xFFFFFFFF,
// is never asked for. Header only and the standard library only: whoever shares the library's
// include folder may use it without linking anything.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace hrefgf {

// TValue: uint8_t for an index into a GIF's colour table, wider for more colours or for counts.
template <typename TValue>
class TColorHash {
public:
  // Room for `colors` colours with a quarter of the slots taken, which keeps the probes short; past
  // half full it doubles by itself.
  explicit TColorHash(size_t colors) {
    size_t size = 16;
    while (size < colors * 4) size *= 2;
    FColors.assign(size, kFree);
    FValues.assign(size, TValue{});
    FMask = size - 1;
  }

  // The colour's value, or nullptr when it has none; good until the next Add.
  const TValue* Find(uint32_t color) const {
    const uint32_t rgb = color & kRgb;
    for (size_t s = Home(rgb);; s = (s + 1) & FMask) {
      if (FColors[s] == rgb) return &FValues[s];
      if (FColors[s] == kFree) return nullptr;
    }
  }
  TValue* Find(uint32_t color) { return const_cast<TValue*>(std::as_const(*this).Find(color)); }

  // Gives a colour that has no value yet this one.
  void Add(uint32_t color, TValue value) {
    Place(color & kRgb, value);
    // Grown after the colour has its slot, so that the slots' order stays what it always was:
    // the median cut takes the colours in that order.
    if (++FUsed * 2 > FColors.size()) Grow();
  }

  size_t Size() const { return FUsed; }
  size_t SlotCount() const { return FColors.size(); }

  // The slot where the search for a colour starts, in a table of slotCount slots (a power of two):
  // the top bits of a Fibonacci product, which spread neighbouring colours over the whole table.
  // It fixes the order of the slots, and so the median cut's tables: it stays as it is.
  static size_t HomeSlot(uint32_t color, size_t slotCount) {
    return static_cast<size_t>(((color & kRgb) * 0x9E3779B97F4A7C15ull) >> 40) & (slotCount - 1);
  }

  // Every colour with its value, in the order of the slots.
  template <typename TVisit>
  void ForEach(TVisit visit) const {
    for (size_t s = 0; s < FColors.size(); ++s)
      if (FColors[s] != kFree) visit(FColors[s], FValues[s]);
  }

private:
  static constexpr uint32_t kRgb = 0x00FFFFFFu;
  static constexpr uint32_t kFree = 0xFFFFFFFFu;

  size_t Home(uint32_t rgb) const { return HomeSlot(rgb, FMask + 1); }

  void Place(uint32_t rgb, TValue value) {
    size_t s = Home(rgb);
    while (FColors[s] != kFree) s = (s + 1) & FMask;
    FColors[s] = rgb;
    FValues[s] = value;
  }

  void Grow() {
    std::vector<uint32_t> colors(FColors.size() * 2, kFree);
    std::vector<TValue> values(FValues.size() * 2);
    colors.swap(FColors);
    values.swap(FValues);
    FMask = FColors.size() - 1;
    for (size_t s = 0; s < colors.size(); ++s)
      if (colors[s] != kFree) Place(colors[s], values[s]);
  }

  // Colours and values apart, each as narrow as it can be: a table of byte indices takes five
  // bytes a slot.
  std::vector<uint32_t> FColors;
  std::vector<TValue> FValues;
  size_t FMask = 0;
  size_t FUsed = 0;
};

}  // namespace hrefgf
