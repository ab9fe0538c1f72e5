// An image's colours as dots in the figure: its pixels binned six levels a channel (216 bins, so
// that a picture with every dot still needs few colours beside the figure's own), each occupied
// bin one dot. A dot is drawn in its bin's colour at the point of the weighted cube that the mean
// red, green and blue of its pixels name: the trilinear mix of the eight corners, so pure red lies
// on the red corner and mid-grey at the centre. Its size grows in a few steps with its bin's share
// of the pixels. The dots of a picture: PictureDots.h.
#pragma once

#include "Colors.h"

#include <cstdint>

// Levels a channel, and so 6^3 bins.
inline constexpr int32_t kDotLevels = 6;
inline constexpr int32_t kDotBins = kDotLevels * kDotLevels * kDotLevels;
// An image of more pixels is sampled on a regular grid down to about this many.
inline constexpr int64_t kDotSamples = 1000000;
// The largest size step.
inline constexpr int32_t kDotSteps = 4;

struct TColorDot {
  TColor Color = clBlack;  // the bin's: each channel its level times 51
  // Where it lies: the mean of its pixels' channels, 0 to 1 each.
  double Red = 0.0;
  double Green = 0.0;
  double Blue = 0.0;
  int32_t Step = 1;  // 1 to kDotSteps: its size, in steps of the figure's size
};

// The bin of a channel's value: the nearest of the six levels 0, 51, ..., 255.
inline int32_t DotLevel(uint8_t value) { return (value * (kDotLevels - 1) + 127) / 255; }

// The size step of a bin holding `count` of `total` pixels: 1 below 1 %, 2 below 5 %, 3 below 25 %,
// else 4.
int32_t DotStep(int64_t count, int64_t total);
