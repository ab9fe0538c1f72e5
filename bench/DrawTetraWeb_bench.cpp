// How long a frame takes in the page's build: the whole frame on a 403x403 picture through the
// page's pixel canvas in each figure mode, the geometry alone on a canvas that draws nothing, and
// the clear alone, in one run under node. Google Benchmark is not built for WebAssembly here, so
// this times by itself: the median of nine runs of a fixed number of frames.
//   node build-web/bin/DrawTetraWeb_bench.js [frames per run]      (default 2000)
// Outside a page there are no fonts: each label's cell is a block of 7x13 pixels a character,
// about what the page's 11-pixel face gives, so the label copies cost what they cost there.
#include "FrameTable.h"
#include "PixelCanvas.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

TTextMask BlockText(std::string_view text, int32_t pixels) {
  const int32_t width = static_cast<int32_t>(text.size()) * (pixels * 7 / 11), height = pixels * 13 / 11;
  return {width, height, std::vector<uint8_t>(static_cast<size_t>(width) * static_cast<size_t>(height), 1)};
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2000;
  TBitmapPixels picture = NewBitmapPixels(TBenchControl::kSide, TBenchControl::kSide);
  TPixelCanvas canvas(&picture, BlockText);

  // Two colours in turn: a clear in the colour the picture already has would refill only what
  // was drawn since.
  bool face = false;
  const double clear = MedianMicroseconds(count, [&] {
    face = !face;
    canvas.Brush.Color = face ? clBtnFace : clWhite;
    canvas.Brush.Style = bsSolid;
    canvas.FillRect(TRect{0, 0, TBenchControl::kSide, TBenchControl::kSide});
  });

  PrintFrameTable(canvas, count, clear);
  PrintDotsTable(canvas, count);
  TNullCanvas nothing;
  TBenchForm form;
  TBenchControl box;
  TTetra geometry(&form, &box, &nothing, kSizeDivisor, 0, 0);
  geometry.Timer()->SetEnabled(false);
  geometry.NextMode();
  geometry.NextMode();  // all eight vertices and sixteen edges
  std::printf("| the geometry alone (both with the diagonals) | %.1f us | |\n",
              MedianMicroseconds(count, [&] { geometry.DrawFrame(); }));
  std::printf("| the clear alone | %.1f us | |\n", clear);
  return 0;
}
