/*
 * Turns a picture into colour dots in two passes: the first samples pixels on a grid and sums
 * their channels per colour bin, the second makes one dot of each occupied bin. A dot's size step
 * comes from its share of the sampled pixels, not of the whole picture.
 */
#include "PictureDots.h"

#include <algorithm>
#include <array>
#include <cmath>

int32_t DotStep(int64_t count, int64_t total) {
  if (total <= 0 || count <= 0) return 1;
  // In whole numbers: count / total against 1/100, 1/20 and 1/4.
  if (count * 4 >= total) return 4;
  if (count * 20 >= total) return 3;
  if (count * 100 >= total) return 2;
  return 1;
}

std::vector<TColorDot> ColorDotsOf(const TBitmapPixels& picture) {
  const int32_t width = BitmapPixelsWidth(picture), height = BitmapPixelsHeight(picture);
  if (BitmapPixelsNull(picture) || width <= 0 || height <= 0) return {};
  // Every stride-th pixel of every stride-th row: at most about kDotSamples of them.
  const int64_t pixels = static_cast<int64_t>(width) * height;
  // For 4000 x 3000, strides 2 and 3 would leave 3,000,000 and 1,333,333 samples, so the loop
  // stops at 4 with 750,000.
  int32_t stride = 1;
  while (pixels / (static_cast<int64_t>(stride) * stride) > kDotSamples) ++stride;

  struct TBin {
    int64_t Count = 0;
    int64_t Red = 0, Green = 0, Blue = 0;
  };
  std::array<TBin, kDotBins> bins{};
  int64_t total = 0;
  for (int32_t y = 0; y < height; y += stride) {
    const uint32_t* row = BitmapPixelsRow(picture, y);
    for (int32_t x = 0; x < width; x += stride) {
      const uint32_t p = row[x];
      const auto r = static_cast<uint8_t>(p >> 16), g = static_cast<uint8_t>(p >> 8), b = static_cast<uint8_t>(p);
      // Red is the highest base-six digit, and the decoding below must match: (200, 100, 0) has
      // levels 4, 2, 0, so bin 156, drawn as (204, 102, 0).
      TBin& bin = bins[static_cast<size_t>((DotLevel(r) * kDotLevels + DotLevel(g)) * kDotLevels + DotLevel(b))];
      ++bin.Count;
      bin.Red += r, bin.Green += g, bin.Blue += b;
      ++total;
    }
  }

  std::vector<TColorDot> dots;
  for (int32_t i = 0; i < kDotBins; ++i) {
    const TBin& bin = bins[static_cast<size_t>(i)];
    // Skipping empty bins also keeps mean from dividing by zero.
    if (bin.Count == 0) continue;
    const int32_t r = i / (kDotLevels * kDotLevels), g = i / kDotLevels % kDotLevels, b = i % kDotLevels;
    const auto channel = [](int32_t level) { return static_cast<uint8_t>(level * 255 / (kDotLevels - 1)); };
    const auto mean = [&bin](int64_t sum) { return static_cast<double>(sum) / (255.0 * static_cast<double>(bin.Count)); };
    dots.push_back(TColorDot{RGB(channel(r), channel(g), channel(b)), mean(bin.Red), mean(bin.Green), mean(bin.Blue),
                             DotStep(bin.Count, total)});
  }
  return dots;
}
