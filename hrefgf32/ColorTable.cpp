#include "ColorTable.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace hrefgf {

namespace {

int Channel(uint32_t rgb, int c) { return static_cast<int>((rgb >> (16 - 8 * c)) & 0xFF); }

struct TCount {
  uint32_t Rgb;
  uint64_t Pixels;
};

// Every distinct colour with its number of pixels, in the order of the hash's slots: the median
// cut's choices among equal values follow the order it is given, and this one is what it has been.
std::vector<TCount> Histogram(const uint32_t* pixels, size_t count) {
  TColorHash<uint64_t> pixelsOf(256);
  for (size_t i = 0; i < count; ++i) {
    const uint32_t rgb = pixels[i] & 0x00FFFFFFu;
    uint64_t* n = pixelsOf.Find(rgb);
    if (n != nullptr)
      ++*n;
    else
      pixelsOf.Add(rgb, 1);
  }
  std::vector<TCount> histogram;
  histogram.reserve(pixelsOf.Size());
  pixelsOf.ForEach([&](uint32_t rgb, uint64_t n) { histogram.push_back(TCount{rgb, n}); });
  return histogram;
}

// A box of the colour space: a run of the histogram, with the sums that give its mean and spread.
struct TBox {
  size_t Begin;
  size_t End;
  uint64_t Pixels = 0;
  double Sum[3] = {0, 0, 0};
  double SumSquares = 0;
  double Error() const {  // pixel-weighted squared distance from the mean, over the three channels
    return SumSquares - (Sum[0] * Sum[0] + Sum[1] * Sum[1] + Sum[2] * Sum[2]) / static_cast<double>(Pixels);
  }
};

TBox MakeBox(const std::vector<TCount>& colors, size_t begin, size_t end) {
  TBox box{begin, end};
  for (size_t i = begin; i < end; ++i) {
    const double n = static_cast<double>(colors[i].Pixels);
    for (int c = 0; c < 3; ++c) {
      const double v = Channel(colors[i].Rgb, c);
      box.Sum[c] += n * v;
      box.SumSquares += n * v * v;
    }
    box.Pixels += colors[i].Pixels;
  }
  return box;
}

// The channel along which the box's colours spread most.
int WidestChannel(const TBox& box, const std::vector<TCount>& colors) {
  double spread[3] = {0, 0, 0};
  for (size_t i = box.Begin; i < box.End; ++i)
    for (int c = 0; c < 3; ++c) {
      const double d = Channel(colors[i].Rgb, c) - box.Sum[c] / static_cast<double>(box.Pixels);
      spread[c] += static_cast<double>(colors[i].Pixels) * d * d;
    }
  return spread[0] >= spread[1] ? (spread[0] >= spread[2] ? 0 : 2) : (spread[1] >= spread[2] ? 1 : 2);
}

// Sorts the box along its widest channel and gives the place to cut it where the two halves
// together keep the least squared error; each half keeps at least one colour.
size_t BestCut(const TBox& box, std::vector<TCount>& colors) {
  const int channel = WidestChannel(box, colors);
  std::sort(colors.begin() + box.Begin, colors.begin() + box.End,
            [channel](const TCount& a, const TCount& b) { return Channel(a.Rgb, channel) < Channel(b.Rgb, channel); });
  TBox low{box.Begin, box.Begin};
  size_t best = box.Begin + 1;
  double bestError = -1;
  for (size_t cut = box.Begin + 1; cut < box.End; ++cut) {
    const TCount& moved = colors[cut - 1];
    const double n = static_cast<double>(moved.Pixels);
    for (int c = 0; c < 3; ++c) {
      const double v = Channel(moved.Rgb, c);
      low.Sum[c] += n * v;
      low.SumSquares += n * v * v;
    }
    low.Pixels += moved.Pixels;
    TBox high{cut, box.End};
    high.Pixels = box.Pixels - low.Pixels;
    for (int c = 0; c < 3; ++c) high.Sum[c] = box.Sum[c] - low.Sum[c];
    high.SumSquares = box.SumSquares - low.SumSquares;
    const double error = low.Error() + high.Error();
    if (bestError < 0 || error < bestError) {
      bestError = error;
      best = cut;
    }
  }
  return best;
}

uint32_t MeanColor(const TBox& box) {
  uint32_t rgb = 0;
  for (int c = 0; c < 3; ++c) {
    const auto v = static_cast<uint32_t>(box.Sum[c] / static_cast<double>(box.Pixels) + 0.5);
    rgb |= (v > 255 ? 255 : v) << (16 - 8 * c);
  }
  return rgb;
}

}  // namespace

// Four slots a colour keep the probes short; the limit is at most 256 here, so the hash never grows.
TOwnColors::TOwnColors(size_t limit) : FLimit(limit), FIndexOf(limit) {}

bool TOwnColors::Add(const uint32_t* pixels, size_t count, uint8_t* indexes) {
  size_t i = 0;
  while (i < count) {
    // Pictures of few colours come in long runs: a run takes the index of its colour at once.
    size_t end = i;
    while (end < count && (pixels[end] & 0x00FFFFFFu) == FLast) ++end;
    std::memset(indexes + i, FLastIndex, end - i);
    if (end == count) break;
    const uint32_t rgb = pixels[end] & 0x00FFFFFFu;
    const uint8_t* known = FIndexOf.Find(rgb);
    if (known != nullptr) {
      FLastIndex = *known;
    } else {
      if (FTable.size() == FLimit) return false;
      FLastIndex = static_cast<uint8_t>(FTable.size());
      FIndexOf.Add(rgb, FLastIndex);
      FTable.push_back(rgb);
    }
    FLast = rgb;
    indexes[end] = FLastIndex;
    i = end + 1;
  }
  return true;
}

std::vector<uint32_t> MedianCutColors(const uint32_t* pixels, size_t count, size_t colors) {
  std::vector<TCount> histogram = Histogram(pixels, count);
  if (histogram.empty() || colors == 0) return {};
  std::vector<TBox> boxes{MakeBox(histogram, 0, histogram.size())};
  while (boxes.size() < colors) {
    // The box to cut: the one that strays most from its own mean.
    size_t pick = boxes.size();
    double worst = 0;
    for (size_t b = 0; b < boxes.size(); ++b) {
      const double error = boxes[b].Error();
      if (boxes[b].End - boxes[b].Begin >= 2 && error > worst) {
        worst = error;
        pick = b;
      }
    }
    if (pick == boxes.size()) break;  // every box is a single colour
    const TBox box = boxes[pick];
    const size_t cut = BestCut(box, histogram);
    boxes[pick] = MakeBox(histogram, box.Begin, cut);
    boxes.push_back(MakeBox(histogram, cut, box.End));
  }
  std::vector<uint32_t> table;
  table.reserve(boxes.size());
  for (const TBox& box : boxes) table.push_back(MeanColor(box));
  return table;
}

// A picture's colours are mostly few: room for 256 before the hash grows.
TColorMapper::TColorMapper(std::vector<uint32_t> table) : FTable(std::move(table)), FIndexOf(256) {
  // Exact entries first; where the table holds a colour twice, the first entry answers.
  for (size_t i = 0; i < FTable.size() && i < 256; ++i)
    if (FIndexOf.Find(FTable[i]) == nullptr) FIndexOf.Add(FTable[i], static_cast<uint8_t>(i));
}

uint8_t TColorMapper::Index(uint32_t rgb) {
  const uint8_t* known = FIndexOf.Find(rgb);
  if (known != nullptr) return *known;
  const uint8_t index = Nearest(rgb & 0x00FFFFFFu);
  FIndexOf.Add(rgb, index);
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

}  // namespace hrefgf
