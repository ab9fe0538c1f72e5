#include "ColorTable.h"

#include <algorithm>
#include <limits>

namespace {

constexpr uint32_t kNoKey = 0xFFFFFFFFu;  // never a colour: colours have 24 bits

// The top bits of a Fibonacci product spread neighbouring colours over the whole table.
size_t Slot(uint32_t rgb, size_t mask) { return static_cast<size_t>((rgb * 0x9E3779B97F4A7C15ull) >> 40) & mask; }

int Channel(uint32_t rgb, int c) { return static_cast<int>((rgb >> (16 - 8 * c)) & 0xFF); }

struct TCount {
  uint32_t Rgb;
  uint64_t Pixels;
};

// Every distinct colour with its number of pixels.
std::vector<TCount> Histogram(const uint32_t* pixels, size_t count) {
  size_t capacity = 1024;
  std::vector<uint32_t> keys(capacity, kNoKey);
  std::vector<uint64_t> counts(capacity, 0);
  size_t used = 0;
  for (size_t i = 0; i < count; ++i) {
    const uint32_t rgb = pixels[i] & 0x00FFFFFFu;
    size_t s = Slot(rgb, capacity - 1);
    while (keys[s] != kNoKey && keys[s] != rgb) s = (s + 1) & (capacity - 1);
    if (keys[s] == kNoKey) {
      keys[s] = rgb;
      if (++used * 2 > capacity) {
        std::vector<uint32_t> oldKeys = std::move(keys);
        std::vector<uint64_t> oldCounts = std::move(counts);
        capacity *= 2;
        keys.assign(capacity, kNoKey);
        counts.assign(capacity, 0);
        for (size_t j = 0; j < oldKeys.size(); ++j) {
          if (oldKeys[j] == kNoKey) continue;
          size_t t = Slot(oldKeys[j], capacity - 1);
          while (keys[t] != kNoKey) t = (t + 1) & (capacity - 1);
          keys[t] = oldKeys[j];
          counts[t] = oldCounts[j];
        }
        s = Slot(rgb, capacity - 1);
        while (keys[s] != rgb) s = (s + 1) & (capacity - 1);
      }
    }
    ++counts[s];
  }
  std::vector<TCount> histogram;
  histogram.reserve(used);
  for (size_t j = 0; j < capacity; ++j)
    if (keys[j] != kNoKey) histogram.push_back(TCount{keys[j], counts[j]});
  return histogram;
}

struct TBox {
  size_t Begin;
  size_t End;
  uint64_t Pixels;
  int Longest;  // channel: 0 red, 1 green, 2 blue
  int Range;    // of that channel
};

TBox MakeBox(const std::vector<TCount>& colors, size_t begin, size_t end) {
  int low[3] = {255, 255, 255};
  int high[3] = {0, 0, 0};
  uint64_t pixels = 0;
  for (size_t i = begin; i < end; ++i) {
    for (int c = 0; c < 3; ++c) {
      low[c] = std::min(low[c], Channel(colors[i].Rgb, c));
      high[c] = std::max(high[c], Channel(colors[i].Rgb, c));
    }
    pixels += colors[i].Pixels;
  }
  TBox box{begin, end, pixels, 0, high[0] - low[0]};
  for (int c = 1; c < 3; ++c) {
    if (high[c] - low[c] > box.Range) {
      box.Longest = c;
      box.Range = high[c] - low[c];
    }
  }
  return box;
}

uint32_t MeanColor(const std::vector<TCount>& colors, const TBox& box) {
  uint64_t sum[3] = {0, 0, 0};
  for (size_t i = box.Begin; i < box.End; ++i)
    for (int c = 0; c < 3; ++c) sum[c] += static_cast<uint64_t>(Channel(colors[i].Rgb, c)) * colors[i].Pixels;
  uint32_t rgb = 0;
  for (int c = 0; c < 3; ++c) rgb |= static_cast<uint32_t>((sum[c] + box.Pixels / 2) / box.Pixels) << (16 - 8 * c);
  return rgb;
}

}  // namespace

std::vector<uint32_t> OwnColors(const uint32_t* pixels, size_t count, size_t limit) {
  std::vector<uint32_t> table;
  // Four times the limit in slots keeps the probes short; the limit is at most 256 here.
  size_t capacity = 16;
  while (capacity < limit * 4) capacity *= 2;
  std::vector<uint32_t> keys(capacity, kNoKey);
  uint32_t last = kNoKey;
  for (size_t i = 0; i < count; ++i) {
    const uint32_t rgb = pixels[i] & 0x00FFFFFFu;
    if (rgb == last) continue;  // pictures of few colours come in long runs
    last = rgb;
    size_t s = Slot(rgb, capacity - 1);
    while (keys[s] != kNoKey && keys[s] != rgb) s = (s + 1) & (capacity - 1);
    if (keys[s] == rgb) continue;
    if (table.size() == limit) return {};
    keys[s] = rgb;
    table.push_back(rgb);
  }
  return table;
}

std::vector<uint32_t> MedianCutColors(const uint32_t* pixels, size_t count, size_t colors) {
  std::vector<TCount> histogram = Histogram(pixels, count);
  if (histogram.empty() || colors == 0) return {};
  std::vector<TBox> boxes{MakeBox(histogram, 0, histogram.size())};
  while (boxes.size() < colors) {
    // The box to cut: the one whose longest side, weighted by its pixels, is the longest.
    size_t pick = boxes.size();
    uint64_t best = 0;
    for (size_t b = 0; b < boxes.size(); ++b) {
      const uint64_t score = static_cast<uint64_t>(boxes[b].Range) * boxes[b].Pixels;
      if (boxes[b].End - boxes[b].Begin >= 2 && boxes[b].Range > 0 && score > best) {
        best = score;
        pick = b;
      }
    }
    if (pick == boxes.size()) break;  // every box is a single colour
    const TBox box = boxes[pick];
    const int c = box.Longest;
    std::sort(histogram.begin() + box.Begin, histogram.begin() + box.End,
              [c](const TCount& a, const TCount& b) { return Channel(a.Rgb, c) < Channel(b.Rgb, c); });
    // Cut where half the box's pixels lie below, keeping at least one colour on each side.
    size_t cut = box.Begin + 1;
    uint64_t below = histogram[box.Begin].Pixels;
    while (cut < box.End - 1 && below * 2 < box.Pixels) below += histogram[cut++].Pixels;
    boxes[pick] = MakeBox(histogram, box.Begin, cut);
    boxes.push_back(MakeBox(histogram, cut, box.End));
  }
  std::vector<uint32_t> table;
  table.reserve(boxes.size());
  for (const TBox& box : boxes) table.push_back(MeanColor(histogram, box));
  return table;
}

TColorMapper::TColorMapper(std::vector<uint32_t> table) : FTable(std::move(table)) {
  FKeys.assign(1024, kNoKey);
  FValues.assign(1024, 0);
  // Exact entries first; where the table holds a colour twice, the first entry answers.
  for (size_t i = 0; i < FTable.size() && i < 256; ++i) {
    size_t s = Slot(FTable[i], FKeys.size() - 1);
    while (FKeys[s] != kNoKey && FKeys[s] != FTable[i]) s = (s + 1) & (FKeys.size() - 1);
    if (FKeys[s] == kNoKey) Insert(FTable[i], static_cast<uint8_t>(i));
  }
}

uint8_t TColorMapper::Index(uint32_t rgb) {
  rgb &= 0x00FFFFFFu;
  size_t s = Slot(rgb, FKeys.size() - 1);
  while (FKeys[s] != kNoKey) {
    if (FKeys[s] == rgb) return FValues[s];
    s = (s + 1) & (FKeys.size() - 1);
  }
  const uint8_t index = Nearest(rgb);
  Insert(rgb, index);
  return index;
}

uint8_t TColorMapper::Nearest(uint32_t rgb) const {
  size_t best = 0;
  int bestDistance = std::numeric_limits<int>::max();
  for (size_t i = 0; i < FTable.size() && i < 256; ++i) {
    int distance = 0;
    for (int c = 0; c < 3; ++c) {
      const int d = Channel(FTable[i], c) - Channel(rgb, c);
      distance += d * d;
    }
    if (distance < bestDistance) {
      bestDistance = distance;
      best = i;
    }
  }
  return static_cast<uint8_t>(best);
}

void TColorMapper::Insert(uint32_t rgb, uint8_t index) {
  if ((FUsed + 1) * 2 > FKeys.size()) Grow();
  size_t s = Slot(rgb, FKeys.size() - 1);
  while (FKeys[s] != kNoKey) s = (s + 1) & (FKeys.size() - 1);
  FKeys[s] = rgb;
  FValues[s] = index;
  ++FUsed;
}

void TColorMapper::Grow() {
  std::vector<uint32_t> keys = std::move(FKeys);
  std::vector<uint8_t> values = std::move(FValues);
  FKeys.assign(keys.size() * 2, kNoKey);
  FValues.assign(keys.size() * 2, 0);
  for (size_t j = 0; j < keys.size(); ++j) {
    if (keys[j] == kNoKey) continue;
    size_t s = Slot(keys[j], FKeys.size() - 1);
    while (FKeys[s] != kNoKey) s = (s + 1) & (FKeys.size() - 1);
    FKeys[s] = keys[j];
    FValues[s] = values[j];
  }
}
