// For the frame benchmarks that time themselves: a table of the whole frame in each figure mode
// on a canvas, beside the clear alone measured by the caller.
#pragma once

#include "BenchViews.h"
#include "PictureDots.h"
#include "DrawTetra.h"
#include "MedianTime.h"

#include <cstdio>
#include <functional>

inline void PrintFrameTable(TCanvas& canvas, int count, double clear, const std::function<void()>& finish = {}) {
  static const char* const kFigures[] = {"one tetrahedron", "both tetrahedra", "both with the diagonals",
                                         "the diagonals alone"};
  TBenchForm form;
  TBenchControl box;
  std::printf("| figure | frame | frame / clear |\n|---|---|---|\n");
  for (int mode = 0; mode < 4; ++mode) {
    TTetra tetra(&form, &box, &canvas, kSizeDivisor, 0, 0);
    tetra.Timer()->SetEnabled(false);
    for (int m = 0; m < mode; ++m) tetra.NextMode();
    const double frame = MedianMicroseconds(count, [&] { tetra.DrawFrame(); }, finish);
    std::printf("| %s | %.1f us | %.2f |\n", kFigures[mode], frame, frame / clear);
  }
}

// Every one of the 216 bins as a dot: the colours of a picture holding each bin's colour once.
inline std::vector<TColorDot> EveryDot() {
  TBitmapPixels every = NewBitmapPixels(kDotBins, 1);
  for (int32_t i = 0; i < kDotBins; ++i)
    BitmapPixelsRow(every, 0)[i] =
        0xFF000000u | static_cast<uint32_t>((i / 36 * 51) << 16 | (i / 6 % 6 * 51) << 8 | i % 6 * 51);
  return ColorDotsOf(every);
}

// The frame with both tetrahedra and the diagonals, without dots and with all 216.
inline void PrintDotsTable(TCanvas& canvas, int count, const std::function<void()>& finish = {}) {
  TBenchForm form;
  TBenchControl box;
  double without = 0.0;
  std::printf("| both with the diagonals | frame | frame / without dots |\n|---|---|---|\n");
  for (const bool dots : {false, true}) {
    TTetra tetra(&form, &box, &canvas, kSizeDivisor, 0, 0);
    tetra.Timer()->SetEnabled(false);
    tetra.NextMode();
    tetra.NextMode();
    if (dots) tetra.SetColorDots(EveryDot());
    const double frame = MedianMicroseconds(count, [&] { tetra.DrawFrame(); }, finish);
    if (!dots) without = frame;
    std::printf("| %s | %.1f us | %.2f |\n", dots ? "with 216 dots" : "without dots", frame, frame / without);
  }
}
