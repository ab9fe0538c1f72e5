// How long the "*" snapshot takes: BitmapToGif into a memory stream (bitmap handle, the library
// loaded twice, the DIB, the encoding) on the 403 x 403 picture of the figure, beside a bare giflib
// encoding of the very same 8-bit pixels into memory, in one run. The parts are measured as well.
// With --write-gif=FILE it only writes the snapshot of the same picture, for a size comparison.
#include "FigureImage.h"
#include "ILGifBmp.h"
#include "Snapshot.h"

#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <QGuiApplication>
#include <QImage>
#include <QObject>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The window's picture: both tetrahedra and the diagonals, a few frames into the spin.
const QImage& Picture() {
  static const QImage picture = FigurePicture();
  return picture;
}

// The 8-bit pixels and colour table the snapshot path makes of the picture, top-down.
struct TIndexed {
  int Width = 0;
  int Height = 0;
  std::vector<GifColorType> Table;
  std::vector<GifPixelType> Pixels;
};

const TIndexed& Indexed() {
  static const TIndexed indexed = [] {
    TBitmap bitmap;
    bitmap.Assign(Picture());
    ILTDib holder;
    holder.FromBitmap(&bitmap, 8);
    TIndexed out;
    out.Width = holder.Width();
    out.Height = holder.Height();
    const auto* dib = static_cast<const uint8_t*>(holder.Dib());
    const int colors = holder.ColorCount();
    int size = 2;
    while (size < colors) size *= 2;
    out.Table.assign(size, GifColorType{0, 0, 0});
    for (int i = 0; i < colors; ++i) out.Table[i] = GifColorType{dib[40 + 4 * i + 2], dib[40 + 4 * i + 1], dib[40 + 4 * i]};
    const uint8_t* bits = dib + holder.HeaderSize();
    const int stride = (out.Width + 3) / 4 * 4;
    for (int y = 0; y < out.Height; ++y) {
      const uint8_t* row = bits + static_cast<size_t>(out.Height - 1 - y) * stride;
      out.Pixels.insert(out.Pixels.end(), row, row + out.Width);
    }
    return out;
  }();
  return indexed;
}

struct TBuffer {
  std::vector<uint8_t> Bytes;
  size_t Used = 0;
};

int WriteToBuffer(GifFileType* gif, const GifByteType* data, int length) {
  auto* b = static_cast<TBuffer*>(gif->UserData);
  if (b->Used + length > b->Bytes.size()) return 0;
  std::memcpy(b->Bytes.data() + b->Used, data, length);
  b->Used += length;
  return length;
}

// giflib alone: screen with the table, one image, the rows, the trailer.
size_t BareEncode(const TIndexed& in, TBuffer& out) {
  out.Used = 0;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, WriteToBuffer, &error);
  EGifSetGifVersion(gif, true);
  ColorMapObject* map = GifMakeMapObject(static_cast<int>(in.Table.size()), in.Table.data());
  EGifPutScreenDesc(gif, in.Width, in.Height, 8, 0, map);
  EGifPutImageDesc(gif, 0, 0, in.Width, in.Height, false, nullptr);
  std::vector<GifPixelType> row(in.Width);
  for (int y = 0; y < in.Height; ++y) {
    std::memcpy(row.data(), in.Pixels.data() + static_cast<size_t>(y) * in.Width, in.Width);
    EGifPutLine(gif, row.data(), in.Width);
  }
  EGifCloseFile(gif, &error);
  GifFreeMapObject(map);
  return out.Used;
}

// With kept_loaded:1 the library is held loaded from outside, so the path's own loads find it in
// place: the difference is what loading and releasing the library twice costs.
class TKeptLoaded {
public:
  explicit TKeptLoaded(const benchmark::State& state) : FModule(state.range(0) != 0 ? LoadLibraryA(kGifLibrary) : 0) {}
  ~TKeptLoaded() {
    if (FModule != 0) FreeLibrary(FModule);
  }
  TKeptLoaded(const TKeptLoaded&) = delete;
  TKeptLoaded& operator=(const TKeptLoaded&) = delete;

private:
  HMODULE FModule;
};

void BM_SnapshotPath(benchmark::State& state) {
  const TKeptLoaded kept(state);
  const QImage& picture = Picture();
  int64_t bytes = 0;
  for (auto _ : state) {
    ILBMP2GIF gif(nullptr);
    TBitmap bitmap;
    TMemoryStream stream;
    bitmap.Assign(picture);
    gif.BitmapToGif(&bitmap, &stream, clBlack, false, 8, "", false);
    bytes = stream.Size();
    if (gif.Outcome() != TGifOutcome::Written) state.SkipWithError("the snapshot failed");
  }
  state.counters["gif_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SnapshotPath)->Unit(benchmark::kMicrosecond)->ArgName("kept_loaded")->Arg(0)->Arg(1);



void BM_BareGiflib(benchmark::State& state) {
  const TIndexed& in = Indexed();
  TBuffer out;
  out.Bytes.resize(in.Pixels.size() * 2);
  size_t bytes = 0;
  for (auto _ : state) {
    bytes = BareEncode(in, out);
    benchmark::DoNotOptimize(out.Bytes.data());
  }
  state.counters["gif_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_BareGiflib)->Unit(benchmark::kMicrosecond);

// The parts of the path: the picture into a DIB (bitmap handle included) ...
void BM_PictureToDib(benchmark::State& state) {
  const TKeptLoaded kept(state);
  const QImage& picture = Picture();
  for (auto _ : state) {
    TBitmap bitmap;
    bitmap.Assign(picture);
    ILTDib holder;
    holder.FromBitmap(&bitmap, 8);
    benchmark::DoNotOptimize(holder.Dib());
  }
}
BENCHMARK(BM_PictureToDib)->Unit(benchmark::kMicrosecond)->ArgName("kept_loaded")->Arg(0)->Arg(1);

// ... the encoding of a frame already made ...
void BM_EncodeToStream(benchmark::State& state) {
  const TKeptLoaded kept(state);
  TBitmap bitmap;
  bitmap.Assign(Picture());
  ILBMP2GIF gif(nullptr);
  TMemoryStream first;
  gif.BitmapToGif(&bitmap, &first, clBlack, false, 8, "", false);
  for (auto _ : state) {
    TMemoryStream stream;
    gif.EncodeToStream(&stream);
    benchmark::DoNotOptimize(stream.Memory());
  }
}
BENCHMARK(BM_EncodeToStream)->Unit(benchmark::kMicrosecond)->ArgName("kept_loaded")->Arg(0)->Arg(1);

// ... and one load and release of the library.
void BM_LoadLibrary(benchmark::State& state) {
  for (auto _ : state) {
    const HMODULE module = LoadLibraryA(kGifLibrary);
    benchmark::DoNotOptimize(GetProcAddress(module, "an_wtgifstreamdib"));
    FreeLibrary(module);
  }
}
BENCHMARK(BM_LoadLibrary)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const std::string writeGif = "--write-gif=";
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], writeGif.c_str(), writeGif.size()) == 0) {
      const std::string failure = WriteGifSnapshot(TBitmap(Picture()), argv[i] + writeGif.size());
      if (!failure.empty()) std::fprintf(stderr, "%s\n", failure.c_str());
      return failure.empty() ? 0 : 1;
    }
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
