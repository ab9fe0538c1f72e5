// How long a frame takes on Windows, and whether the pixel canvas would draw the window's frames as
// the GDI canvas does. First the whole frame on a 403x403 DIB section through the GDI canvas in
// each figure mode, against the clear alone. Then, at 96 and 144 DPI (the picture 403 and 605
// pixels a side), the same frames drawn through the GDI canvas on a DIB section and through the
// pixel canvas (its text from the backend's RenderText) on our own pixels: how many pixels differ
// per frame, in the whole frame, in its lines alone and in its labels alone, and each canvas's time
// per frame. Google Benchmark
// is not built for mingw here, so this times by itself: the median of nine runs of a fixed number
// of frames.
//   DrawTetraGdi_bench.exe [frames per run]      (default 2000)
#include "FrameTable.h"
#include "GdiCanvas.h"
#include "PixelCanvas.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// A 32-bit top-down DIB section selected into a memory context, as the drawing surface holds it.
class TSurface {
public:
  explicit TSurface(int side) : FSide(side) {
    FDC = CreateCompatibleDC(nullptr);
    FBitmap = NewTopDownDib(side, side, FBits);
    FOld = SelectObject(FDC, FBitmap);
  }
  ~TSurface() {
    SelectObject(FDC, FOld);
    DeleteObject(FBitmap);
    DeleteDC(FDC);
  }
  TSurface(const TSurface&) = delete;
  TSurface& operator=(const TSurface&) = delete;
  HDC DC() const { return FDC; }
  // The pixels of the picture that differ in colour from the other's.
  int64_t Differing(const TBitmapPixels& other) const {
    GdiFlush();
    int64_t count = 0;
    for (int y = 0; y < FSide; ++y) {
      const uint32_t* row = BitmapPixelsRow(other, y);
      for (int x = 0; x < FSide; ++x) count += ((FBits[y * FSide + x] ^ row[x]) & 0x00FFFFFFu) != 0 ? 1 : 0;
    }
    return count;
  }

private:
  int FSide;
  HDC FDC = nullptr;
  HBITMAP FBitmap = nullptr;
  HGDIOBJ FOld = nullptr;
  uint32_t* FBits = nullptr;
};

// The drawing surface as the engine sees it, at a side in device pixels.
class TSideControl : public TControl {
public:
  explicit TSideControl(int32_t side) : FSide(side) {}
  int32_t ClientWidth() const override { return FSide; }
  int32_t ClientHeight() const override { return FSide; }

private:
  int32_t FSide;
};

// What of a frame is drawn.
enum class TDrawn { dwWhole, dwLines, dwLabels };
using enum TDrawn;

// One engine's calls to two canvases, so that both draw the same frames (the engine's random
// numbers are drawn once); the labels or the lines left out where asked.
class TTwoCanvases : public TCanvas {
public:
  TTwoCanvases(TCanvas& first, TCanvas& second, TDrawn drawn) : FFirst(first), FSecond(second), FDrawn(drawn) {}
  void MoveTo(int32_t x, int32_t y) override { Each([&](TCanvas& c) { c.MoveTo(x, y); }); }
  void LineTo(int32_t x, int32_t y) override {
    if (FDrawn != dwLabels) Each([&](TCanvas& c) { c.LineTo(x, y); });
  }
  void TextOut(int32_t x, int32_t y, std::string_view text) override {
    if (FDrawn != dwLines) Each([&](TCanvas& c) { c.TextOut(x, y, text); });
  }
  void FillRect(const TRect& rect) override { Each([&](TCanvas& c) { c.FillRect(rect); }); }

private:
  template <typename F>
  void Each(F&& call) {
    for (TCanvas* canvas : {&FFirst, &FSecond}) {
      canvas->Brush = Brush;
      canvas->Font = Font;
      call(*canvas);
    }
  }
  TCanvas& FFirst;
  TCanvas& FSecond;
  TDrawn FDrawn;
};

// The engine in a figure mode on a canvas, its timer off.
struct TEngine {
  TEngine(TCanvas& canvas, TControl& control, int mode) : Tetra(&Form, &control, &canvas, kSizeDivisor, 0, 0) {
    Tetra.Timer()->SetEnabled(false);
    for (int m = 0; m < mode; ++m) Tetra.NextMode();
  }
  TBenchForm Form;
  TTetra Tetra;
};

struct TDifference {
  int64_t Least = INT64_MAX, Most = 0, Total = 0;
  int Same = 0;
};

TDifference Compare(int dpi, int mode, TDrawn drawn, int frames) {
  const int side = MulDiv(TBenchControl::kSide, dpi, kLogicalDpi);
  TSurface surface(side);
  TGdiCanvas gdi(surface.DC(), dpi);
  TBitmapPixels pixels = NewBitmapPixels(side, side);
  TPixelCanvas ours(&pixels);
  ours.SetPixelRatio(dpi / double(kLogicalDpi));
  TTwoCanvases both(gdi, ours, drawn);
  TSideControl control(side);
  TEngine engine(both, control, mode);
  TDifference d;
  for (int frame = 0; frame < frames; ++frame) {
    engine.Tetra.DrawFrame();
    const int64_t n = surface.Differing(pixels);
    d.Least = std::min(d.Least, n), d.Most = std::max(d.Most, n), d.Total += n, d.Same += n == 0 ? 1 : 0;
  }
  return d;
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2000;
  {
    TSurface surface(TBenchControl::kSide);
    TGdiCanvas canvas(surface.DC());
    const double clear = MedianMicroseconds(count, [&] {
      canvas.Brush.Color = clBtnFace;
      canvas.Brush.Style = bsSolid;
      canvas.FillRect(TRect{0, 0, TBenchControl::kSide, TBenchControl::kSide});
    }, GdiFlush);
    PrintFrameTable(canvas, count, clear, GdiFlush);
    std::printf("| the clear alone | %.1f us | |\n", clear);
  }

  static const char* const kFigures[] = {"one tetrahedron", "both tetrahedra", "both with the diagonals",
                                         "the diagonals alone"};
  const int frames = std::min(count, 500);
  std::printf("\nThe GDI canvas against the pixel canvas, %d frames each: pixels that differ per frame (least / mean "
              "/ most, and the frames alike), and the time per frame.\n\n",
              frames);
  std::printf("| DPI | figure | differing | frames alike | differing, lines alone | differing, labels alone | GDI | "
              "pixel canvas |\n|---|---|---|---|---|---|---|---|\n");
  for (const int dpi : {96, 144}) {
    const int side = MulDiv(TBenchControl::kSide, dpi, kLogicalDpi);
    TSideControl control(side);
    for (int mode = 0; mode < 4; ++mode) {
      const TDifference whole = Compare(dpi, mode, dwWhole, frames), lines = Compare(dpi, mode, dwLines, frames),
                        labels = Compare(dpi, mode, dwLabels, frames);
      TSurface surface(side);
      TGdiCanvas gdi(surface.DC(), dpi);
      TEngine onGdi(gdi, control, mode);
      const double gdiTime = MedianMicroseconds(count, [&] { onGdi.Tetra.DrawFrame(); }, GdiFlush);
      TBitmapPixels pixels = NewBitmapPixels(side, side);
      TPixelCanvas ours(&pixels);
      ours.SetPixelRatio(dpi / double(kLogicalDpi));
      TEngine onPixels(ours, control, mode);
      const double pixelTime = MedianMicroseconds(count, [&] { onPixels.Tetra.DrawFrame(); });
      const auto spread = [frames](const TDifference& d) {
        char text[64];
        std::snprintf(text, sizeof text, "%lld / %.1f / %lld", static_cast<long long>(d.Least), double(d.Total) / frames,
                      static_cast<long long>(d.Most));
        return std::string(text);
      };
      std::printf("| %d | %s | %s | %d | %s | %s | %.1f us | %.1f us |\n", dpi, kFigures[mode], spread(whole).c_str(),
                  whole.Same, spread(lines).c_str(), spread(labels).c_str(), gdiTime, pixelTime);
    }
  }
  return 0;
}
