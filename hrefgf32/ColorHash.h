// Colours to their indices in a colour table, looked up once a pixel by the GIF library and by the
// recorder. Colours are 0x00RRGGBB; the top byte of a key is left out, so the key that marks a free
// slot, 0xFFFFFFFF, is never asked for. Header only and the standard library only: whoever shares
// the library's include folder may use it without linking anything.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// TIndex: uint8_t for a GIF's colour table, wider where there are more colours than 256.
template <typename TIndex>
class TColorHash {
public:
  // Room for `colors` colours with a quarter of the slots taken, which keeps the probes short; past
  // half full it doubles by itself.
  explicit TColorHash(size_t colors) {
    size_t size = 16;
    while (size < colors * 4) size *= 2;
    FSlots.assign(size, TSlot{});
    FMask = size - 1;
  }

  // The colour's index, or nullptr when it has none; good until the next Add.
  const TIndex* Find(uint32_t color) const {
    const uint32_t rgb = color & kRgb;
    for (size_t s = Home(rgb);; s = (s + 1) & FMask) {
      if (FSlots[s].Color == rgb) return &FSlots[s].Index;
      if (FSlots[s].Color == kFree) return nullptr;
    }
  }

  // Gives a colour that has no index yet this one.
  void Add(uint32_t color, TIndex index) {
    Place(TSlot{color & kRgb, index});
    // Grown after the colour has its slot, so that the slots' order stays what it always was:
    // the median cut takes the colours in that order.
    if (++FUsed * 2 > FSlots.size()) Grow();
  }

  size_t Size() const { return FUsed; }
  size_t SlotCount() const { return FSlots.size(); }

  // The slot where the search for a colour starts, in a table of slotCount slots (a power of two):
  // the top bits of a Fibonacci product, which spread neighbouring colours over the whole table.
  // It fixes the order of the slots, and so the median cut's tables: it stays as it is.
  static size_t HomeSlot(uint32_t color, size_t slotCount) {
    return static_cast<size_t>(((color & kRgb) * 0x9E3779B97F4A7C15ull) >> 40) & (slotCount - 1);
  }

  // Every colour with its index, in the order of the slots.
  template <typename TVisit>
  void ForEach(TVisit visit) const {
    for (const TSlot& slot : FSlots)
      if (slot.Color != kFree) visit(slot.Color, slot.Index);
  }

private:
  static constexpr uint32_t kRgb = 0x00FFFFFFu;
  static constexpr uint32_t kFree = 0xFFFFFFFFu;

  // A colour and its index side by side: a hit reads one place.
  struct TSlot {
    uint32_t Color = kFree;
    TIndex Index{};
  };

  size_t Home(uint32_t rgb) const { return HomeSlot(rgb, FMask + 1); }

  void Place(const TSlot& slot) {
    size_t s = Home(slot.Color);
    while (FSlots[s].Color != kFree) s = (s + 1) & FMask;
    FSlots[s] = slot;
  }

  void Grow() {
    std::vector<TSlot> old(FSlots.size() * 2);
    old.swap(FSlots);
    FMask = FSlots.size() - 1;
    for (const TSlot& slot : old)
      if (slot.Color != kFree) Place(slot);
  }

  std::vector<TSlot> FSlots;
  size_t FMask = 0;
  size_t FUsed = 0;
};
