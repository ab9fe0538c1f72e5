// How long a frame takes: the whole frame on a 403x403 picture in each figure mode, the geometry
// alone on a canvas that draws nothing, and a whole clear alone, in one run.
#include "BenchViews.h"
#include "DrawTetra.h"
#include "FigureImage.h"
#include "FrameTable.h"

#include "PixelCanvas.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QObject>

namespace {

void BM_DrawFrame(benchmark::State& state) {
  TFigureImage figure(403, 403);
  for (int64_t m = 0; m < state.range(0); ++m) figure.Engine().NextMode();
  for (auto _ : state) {
    figure.DrawFrame();
    benchmark::DoNotOptimize(figure.Picture().constBits());
  }
}
BENCHMARK(BM_DrawFrame)->DenseRange(0, 3)->ArgName("mode");

// The frame of mode 2 with an image's colours as dots: none, and every one of the 216 bins.
void BM_DrawFrameWithDots(benchmark::State& state) {
  TFigureImage figure(403, 403);
  figure.Engine().NextMode();
  figure.Engine().NextMode();
  if (state.range(0) > 0) figure.Engine().SetColorDots(EveryDot());
  for (auto _ : state) {
    figure.DrawFrame();
    benchmark::DoNotOptimize(figure.Picture().constBits());
  }
  state.counters["dots"] = static_cast<double>(figure.Engine().ColorDots().size());
}
BENCHMARK(BM_DrawFrameWithDots)->Arg(0)->Arg(216)->ArgName("dots");

void BM_StepOnly(benchmark::State& state) {
  TNullCanvas canvas;
  TBenchForm form;
  TBenchControl box;
  TTetra tetra(&form, &box, &canvas, kSizeDivisor, 0, 0);
  tetra.NextMode();
  tetra.NextMode();  // mode 2: all eight vertices and sixteen edges
  for (auto _ : state) tetra.DrawFrame();
}
BENCHMARK(BM_StepOnly);

void BM_ClearOnly(benchmark::State& state) {
  QImage image(403, 403, QImage::Format_RGB32);
  TPixelCanvas canvas(&image);
  // Two colours in turn: a clear in the colour the picture already has would refill only what
  // was drawn since.
  bool face = false;
  for (auto _ : state) {
    face = !face;
    canvas.Brush.Color = face ? clBtnFace : clWhite;
    canvas.FillRect(TRect{0, 0, 403, 403});
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_ClearOnly);

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
