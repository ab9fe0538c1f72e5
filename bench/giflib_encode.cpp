// giflib-encode: the plainest animated GIF giflib makes of a row of binary PPM frames, for the
// side-by-side comparison in compare.sh and as the unoptimised input gifsicle starts from.
// The rule it keeps: every frame goes out whole (no cropping, no transparency) under one global
// colour table of exactly the colours seen, 7/100 s apart, left in place, looping forever; the
// file is written with giflib's EGif* calls alone.
//
//   giflib-encode OUT.gif FRAME.ppm...
//
// Prints "encode-seconds: S" for the encoding alone: the frames are all read before the clock
// starts; the colour table, the indexing and the giflib writing (file close included) are timed.
#include <gif_lib.h>

#include <algorithm>
#include <bitset>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kDelayHundredths = 7;
constexpr int kMostColours = 256;

// One frame as it came from the file: RGB, three bytes a pixel, rows top-down.
struct TFrame {
  int Width = 0;
  int Height = 0;
  std::vector<uint8_t> Rgb;
};

// Skips whitespace and "#" comments between the header fields of a PPM.
size_t SkipBlanks(const std::vector<uint8_t>& bytes, size_t at) {
  while (at < bytes.size()) {
    if (bytes[at] == '#') {
      while (at < bytes.size() && bytes[at] != '\n') ++at;
    } else if (bytes[at] == ' ' || bytes[at] == '\t' || bytes[at] == '\n' || bytes[at] == '\r') {
      ++at;
    } else {
      break;
    }
  }
  return at;
}

int ReadHeaderNumber(const std::vector<uint8_t>& bytes, size_t& at, const std::string& path) {
  at = SkipBlanks(bytes, at);
  long value = 0;
  const size_t start = at;
  while (at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9' && value <= 1000000) {
    value = value * 10 + (bytes[at] - '0');
    ++at;
  }
  if (at == start || value <= 0 || value > 1000000) throw std::runtime_error(path + ": bad PPM header");
  return static_cast<int>(value);
}

TFrame ReadPpm(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error(path + ": cannot open");
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  if (bytes.size() < 2 || bytes[0] != 'P' || bytes[1] != '6') throw std::runtime_error(path + ": not a binary PPM (P6)");
  size_t at = 2;
  TFrame frame;
  frame.Width = ReadHeaderNumber(bytes, at, path);
  frame.Height = ReadHeaderNumber(bytes, at, path);
  if (ReadHeaderNumber(bytes, at, path) != 255) throw std::runtime_error(path + ": maxval is not 255");
  if (frame.Width > 65535 || frame.Height > 65535) throw std::runtime_error(path + ": larger than a GIF can hold");
  ++at;  // the one whitespace byte before the pixels
  const size_t size = static_cast<size_t>(frame.Width) * frame.Height * 3;
  if (bytes.size() < at + size) throw std::runtime_error(path + ": pixels cut short");
  frame.Rgb.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin() + static_cast<std::ptrdiff_t>(at + size));
  return frame;
}

uint32_t PackedColour(const uint8_t* rgb) { return (uint32_t{rgb[0]} << 16) | (uint32_t{rgb[1]} << 8) | rgb[2]; }

// Every colour the frames use, sorted, so that the same frames always give the same file.
std::vector<uint32_t> ColoursSeen(const std::vector<TFrame>& frames) {
  auto seen = std::make_unique<std::bitset<1u << 24>>();
  std::vector<uint32_t> colours;
  for (const TFrame& frame : frames) {
    for (size_t i = 0; i < frame.Rgb.size(); i += 3) {
      const uint32_t colour = PackedColour(&frame.Rgb[i]);
      if (seen->test(colour)) continue;
      seen->set(colour);
      colours.push_back(colour);
      if (static_cast<int>(colours.size()) > kMostColours)
        throw std::runtime_error("the frames use more than 256 colours; one global colour table cannot hold them");
    }
  }
  std::sort(colours.begin(), colours.end());
  return colours;
}

// Owns the open output file; closing it writes the trailer and reports the outcome.
class TGifWriter {
public:
  explicit TGifWriter(const std::string& path) : FPath(path) {
    int error = 0;
    FGif = EGifOpenFileName(path.c_str(), false, &error);
    if (FGif == nullptr) throw std::runtime_error(path + ": " + GifErrorString(error));
    EGifSetGifVersion(FGif, true);
  }
  ~TGifWriter() {
    if (FGif != nullptr) EGifCloseFile(FGif, nullptr);
  }
  TGifWriter(const TGifWriter&) = delete;
  TGifWriter& operator=(const TGifWriter&) = delete;

  GifFileType* Gif() const { return FGif; }

  void Check(int outcome, const char* what) const {
    if (outcome != GIF_OK) throw std::runtime_error(FPath + ": " + what + ": " + GifErrorString(FGif->Error));
  }

  void Close() {
    int error = 0;
    GifFileType* gif = FGif;
    FGif = nullptr;
    if (EGifCloseFile(gif, &error) != GIF_OK) throw std::runtime_error(FPath + ": closing: " + GifErrorString(error));
  }

private:
  std::string FPath;
  GifFileType* FGif = nullptr;
};

void Encode(const std::vector<TFrame>& frames, const std::string& path) {
  const int width = frames.front().Width;
  const int height = frames.front().Height;
  const std::vector<uint32_t> colours = ColoursSeen(frames);

  // A GIF colour table holds a power of two entries, at least two; the unused ones stay black.
  int bits = 1;
  while ((1 << bits) < static_cast<int>(colours.size())) ++bits;
  std::vector<GifColorType> table(size_t{1} << bits, GifColorType{0, 0, 0});
  std::vector<uint8_t> indexOf(size_t{1} << 24, 0);
  for (size_t i = 0; i < colours.size(); ++i) {
    table[i] = GifColorType{static_cast<GifByteType>(colours[i] >> 16), static_cast<GifByteType>(colours[i] >> 8),
                            static_cast<GifByteType>(colours[i])};
    indexOf[colours[i]] = static_cast<uint8_t>(i);
  }
  ColorMapObject map{};
  map.ColorCount = static_cast<int>(table.size());
  map.BitsPerPixel = bits;
  map.SortFlag = false;
  map.Colors = table.data();

  TGifWriter writer(path);
  GifFileType* gif = writer.Gif();
  writer.Check(EGifPutScreenDesc(gif, width, height, 8, 0, &map), "screen descriptor");

  // NETSCAPE2.0 with a loop count of 0: play forever.
  static const GifByteType kApplication[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
  static const GifByteType kLoopForever[] = {1, 0, 0};
  writer.Check(EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE), "loop extension");
  writer.Check(EGifPutExtensionBlock(gif, sizeof kApplication, kApplication), "loop extension");
  writer.Check(EGifPutExtensionBlock(gif, sizeof kLoopForever, kLoopForever), "loop extension");
  writer.Check(EGifPutExtensionTrailer(gif), "loop extension");

  GraphicsControlBlock control{};
  control.DisposalMode = DISPOSE_DO_NOT;
  control.UserInputFlag = false;
  control.DelayTime = kDelayHundredths;
  control.TransparentColor = NO_TRANSPARENT_COLOR;
  GifByteType controlBytes[4];
  const size_t controlSize = EGifGCBToExtension(&control, controlBytes);

  std::vector<GifPixelType> row(static_cast<size_t>(width));
  for (const TFrame& frame : frames) {
    writer.Check(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(controlSize), controlBytes),
                 "graphics control");
    writer.Check(EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr), "image descriptor");
    const uint8_t* rgb = frame.Rgb.data();
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x, rgb += 3) row[static_cast<size_t>(x)] = indexOf[PackedColour(rgb)];
      writer.Check(EGifPutLine(gif, row.data(), width), "pixels");
    }
  }
  writer.Close();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s OUT.gif FRAME.ppm...\n", argv[0]);
    return 2;
  }
  try {
    std::vector<TFrame> frames;
    frames.reserve(static_cast<size_t>(argc - 2));
    for (int i = 2; i < argc; ++i) {
      frames.push_back(ReadPpm(argv[i]));
      if (frames.back().Width != frames.front().Width || frames.back().Height != frames.front().Height)
        throw std::runtime_error(std::string(argv[i]) + ": not the size of the first frame");
    }
    const auto start = std::chrono::steady_clock::now();
    Encode(frames, argv[1]);
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    std::printf("encode-seconds: %.6f\n", spent.count());
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "giflib-encode: %s\n", e.what());
    std::remove(argv[1]);  // no half-written file left for a later step to mistake for output
    return 1;
  }
}
