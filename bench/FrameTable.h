// For the frame benchmarks that time themselves: a table of the whole frame in each figure mode
// on a canvas, beside the clear alone measured by the caller.
#pragma once

#include "BenchViews.h"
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
