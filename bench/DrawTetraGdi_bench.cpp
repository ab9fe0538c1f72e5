// How long a frame takes on Windows: the whole frame on a 403x403 DIB section through the GDI
// canvas in each figure mode, against the clear alone, in one run. Google Benchmark is not built
// for mingw here, so this times by itself: the median of nine runs of a fixed number of frames.
//   DrawTetraGdi_bench.exe [frames per run]      (default 2000)
#include "FrameTable.h"
#include "GdiCanvas.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// A 32-bit top-down DIB section selected into a memory context, as the drawing surface holds it.
class TSurface {
public:
  TSurface() {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = TBenchControl::kSide;
    info.bmiHeader.biHeight = -TBenchControl::kSide;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    FDC = CreateCompatibleDC(nullptr);
    FBitmap = CreateDIBSection(FDC, &info, DIB_RGB_COLORS, &FBits, nullptr, 0);
    FOld = SelectObject(FDC, FBitmap);
  }
  ~TSurface() {
    SelectObject(FDC, FOld);
    DeleteObject(FBitmap);
    DeleteDC(FDC);
  }
  HDC DC() const { return FDC; }
  const void* Bits() const { return FBits; }

private:
  HDC FDC = nullptr;
  HBITMAP FBitmap = nullptr;
  HGDIOBJ FOld = nullptr;
  void* FBits = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2000;
  TSurface surface;
  TGdiCanvas canvas(surface.DC());

  canvas.Brush.Color = clBtnFace;
  const double clear = MedianMicroseconds(count, [&] {
    canvas.Brush.Color = clBtnFace;
    canvas.Brush.Style = bsSolid;
    canvas.FillRect(TRect{0, 0, TBenchControl::kSide, TBenchControl::kSide});
  }, GdiFlush);

  PrintFrameTable(canvas, count, clear, GdiFlush);
  std::printf("| the clear alone | %.1f us | |\n", clear);
  return 0;
}
