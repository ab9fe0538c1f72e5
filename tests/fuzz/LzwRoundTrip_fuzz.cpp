// Fuzzing the GIF library's LZW coders: pixel indices of any minimum code size from 2 to 8 and
// frames of any size that fits (up to 2^18 pixels, most of them made from a short input by a
// small pattern generator: runs, repeats and few values, as well as noise of up to 2^13 pixels,
// so that the table fills and is cleared again and again). What must hold, for every coder in kCoders:
//   - the coded data is the minimum code size byte, sub-blocks of 1 to 255 bytes and the empty
//     block, nothing after it; its codes give exactly the frame's pixel count, then the end code,
//     then nothing but zero bits;
//   - inside a minimal GIF (header, screen, a table of 2^minCodeSize colours, one image, the
//     data, trailer) giflib (DGifSlurp) reads exactly the input pixels back;
//   - coded again with a limit, the answer is true exactly when the whole data fits the limit,
//     and then the same bytes are appended after whatever out held; out never grows beyond the
//     limit; a coder that gave up codes the next frame as if it had never started;
//   - the optimizing coder's data replaces the greedy coder's exactly when it is shorter, so what
//     is kept is never longer (on frames of up to 2^14 pixels: see kCoders).
#include "FuzzInput.h"
#include "GifMemoryRead.h"
#include "LzwCoder.h"
#include "LzwOptimizer.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

namespace {

using hrefgf::TLzwCoder;
using hrefgf::TLzwOptimizer;

constexpr size_t kMostPixels = size_t{1} << 18;
// Noise over every value fills the table every few thousand pixels whatever the frame's size, and
// each clear of an 8-bit coder's table is a long loop under the fuzzer's coverage: noise frames
// stop at two table fills or so, and a frame of other pixels keeps rows only up to about as many
// changes of value (its runs and repeats are what may go on).
constexpr size_t kMostNoisePixels = size_t{1} << 13;
constexpr size_t kMostChanges = size_t{1} << 14;

// ---- The coders under test ----------------------------------------------------------------------

// One coder for frames of one minimum code size, behind the call every coder offers.
class TCoderUnderTest {
public:
  virtual ~TCoderUnderTest() = default;
  virtual bool Code(const uint8_t* pixels, size_t count, std::vector<uint8_t>& out, size_t limit) = 0;
  // The optimizing coder, which also decides whether its data replaces the greedy coder's.
  virtual TLzwOptimizer* Optimizer() = 0;
};

template <typename TCoder>
class TCoderOf : public TCoderUnderTest {
public:
  explicit TCoderOf(int minCodeSize) : FCoder(minCodeSize) {}
  bool Code(const uint8_t* pixels, size_t count, std::vector<uint8_t>& out, size_t limit) override {
    return FCoder.Code(pixels, count, out, limit);
  }
  TLzwOptimizer* Optimizer() override {
    if constexpr (std::is_same_v<TCoder, TLzwOptimizer>) return &FCoder;
    return nullptr;
  }

private:
  TCoder FCoder;
};

template <typename TCoder>
std::unique_ptr<TCoderUnderTest> Make(int minCodeSize) {
  return std::make_unique<TCoderOf<TCoder>>(minCodeSize);
}

struct TCoderEntry {
  const char* Name;
  std::unique_ptr<TCoderUnderTest> (*MakeFor)(int minCodeSize);
  size_t MostPixels;  // larger frames are left to the coders before it
};

// Every coder of the library; each input is coded by all of them that take its size. The
// optimizer, tens of times slower than the greedy coder, takes frames up to 2^14 pixels: enough
// for its table to fill and be cleared (noise does so every few thousand pixels), while a frame
// of 2^18 took it seconds under the fuzzer and the harness a few runs a second.
const TCoderEntry kCoders[] = {
    {"TLzwCoder", &Make<TLzwCoder>, kMostPixels},
    {"TLzwOptimizer", &Make<TLzwOptimizer>, size_t{1} << 14},
};
constexpr size_t kCoderCount = sizeof kCoders / sizeof kCoders[0];

// The coder whose output is being checked, named where a check breaks.
const char* gCoderName = "";
#define CODER_CHECK(condition)                                       \
  do {                                                               \
    if (!(condition)) {                                              \
      std::fprintf(stderr, "coder %s:\n", gCoderName);               \
      FuzzFault(#condition, __FILE__, __LINE__);                     \
    }                                                                \
  } while (0)

// The coder of an entry for a minimum code size, made once: a coder serves any number of frames
// and codes each as if it were its first, which every input then checks again. (Made afresh, its
// table of up to 2 MB took half of each input's time.)
TCoderUnderTest& CoderFor(size_t entry, int minCodeSize) {
  static std::unique_ptr<TCoderUnderTest> coders[kCoderCount][9];
  std::unique_ptr<TCoderUnderTest>& coder = coders[entry][minCodeSize];
  if (!coder) coder = kCoders[entry].MakeFor(minCodeSize);
  return *coder;
}

// ---- The frame ----------------------------------------------------------------------------------


// Width and height of up to 65535 each (a GIF's 16 bits) and at most most pixels together.
void FrameSize(TFuzzInput& in, size_t most, uint16_t& width, uint16_t& height) {
  if (in.Flag()) {
    width = static_cast<uint16_t>(1 + in.Below(static_cast<uint32_t>(std::min<size_t>(most, 65535))));
  } else {
    width = static_cast<uint16_t>(1 + in.Below(std::min<uint32_t>(64, static_cast<uint32_t>(most))));
  }
  const size_t rows = std::min<size_t>(most / width, 65535);
  height = static_cast<uint16_t>(1 + in.Below(static_cast<uint32_t>(std::max<size_t>(rows, 1))));
}

enum TPixelSource : uint8_t { kFuzzerPixels, kPattern, kNoise, kFewValueNoise };

// A small program of up to 64 steps (runs, copies of what came before, bits of noise) over a
// handful of values; once the steps are done, what they made repeats to the frame's end.
void PatternPixels(TFuzzInput& in, uint32_t mask, std::vector<uint8_t>& pixels) {
  std::vector<uint8_t> values(1 + in.Below(8));
  for (uint8_t& v : values) v = static_cast<uint8_t>(in.U8() & mask);
  TXorShift random{in.U32() | 1};
  const size_t count = pixels.size();
  size_t at = 0;
  for (uint32_t steps = 1 + in.Below(64); steps > 0 && at < count; --steps) {
    const uint8_t op = in.U8();
    switch (op % 4) {
      case 0: {  // a run of one value
        const uint8_t v = values[in.U8() % values.size()];
        const size_t length = std::min<size_t>(count - at, 1 + (op & 0x80 ? in.U16() : in.U8()));
        std::memset(pixels.data() + at, v, length);
        at += length;
        break;
      }
      case 1: {  // a copy of earlier pixels, overlapping its source: a repeating pattern
        if (at == 0) break;
        const size_t distance = 1 + in.Below(static_cast<uint32_t>(std::min<size_t>(at, 0xFFFF)));
        const size_t length = std::min<size_t>(count - at, 1 + (op & 0x80 ? in.U16() : in.U8()));
        for (size_t i = 0; i < length; ++i, ++at) pixels[at] = pixels[at - distance];
        break;
      }
      case 2: {  // noise over the handful of values, or over all of them
        const bool all = (op & 0x80) != 0;
        const size_t length = std::min<size_t>(count - at, 1 + in.U8());
        for (size_t i = 0; i < length; ++i, ++at)
          pixels[at] = static_cast<uint8_t>(all ? random.Next() & mask : values[random.Next() % values.size()]);
        break;
      }
      case 3: {  // the fuzzer's own pixels
        const std::vector<uint8_t> bytes = in.Bytes(std::min<size_t>(count - at, 1 + (op >> 4)));
        for (uint8_t b : bytes) pixels[at++] = static_cast<uint8_t>(b & mask);
        break;
      }
    }
  }
  for (size_t i = at; at > 0 && i < count; ++i) pixels[i] = pixels[i - at];
}

std::vector<uint8_t> MakePixels(TFuzzInput& in, TPixelSource source, uint32_t mask, size_t count) {
  std::vector<uint8_t> pixels(count, 0);
  switch (source) {
    case kFuzzerPixels: {
      const std::vector<uint8_t> bytes = in.Bytes(std::min(count, in.Left()));
      for (size_t i = 0; i < bytes.size(); ++i) pixels[i] = static_cast<uint8_t>(bytes[i] & mask);
      break;
    }
    case kPattern: PatternPixels(in, mask, pixels); break;
    case kNoise: {
      TXorShift random{in.U32() | 1};
      for (uint8_t& p : pixels) p = static_cast<uint8_t>(random.Next() & mask);
      break;
    }
    case kFewValueNoise: {  // two to four values, in runs of random length
      TXorShift random{in.U32() | 1};
      const uint32_t values = 2 + in.Below(3);
      for (size_t i = 0; i < count;) {
        const uint8_t v = static_cast<uint8_t>((random.Next() % values) & mask);
        const size_t length = std::min<size_t>(count - i, 1 + random.Next() % 24);
        std::memset(pixels.data() + i, v, length);
        i += length;
      }
      break;
    }
  }
  return pixels;
}

// How often a pixel differs from the one before.
UNSTEERED size_t Changes(const std::vector<uint8_t>& pixels) {
  size_t changes = 0;
  for (size_t i = 1; i < pixels.size(); ++i) changes += pixels[i] != pixels[i - 1] ? 1 : 0;
  return changes;
}

// ---- The checks ---------------------------------------------------------------------------------

// The codes inside the data sub-blocks, read as a decoder reads them but counting pixels only:
// each table entry's length is its prefix's and one.
UNSTEERED void CheckCodes(const std::vector<uint8_t>& coded, int minCodeSize, size_t count) {
  CODER_CHECK(coded.size() >= 2 && coded[0] == minCodeSize && coded.back() == 0);
  std::vector<uint8_t> data;
  size_t at = 1;
  while (coded[at] != 0) {
    const size_t length = coded[at];
    CODER_CHECK(at + 1 + length < coded.size());
    data.insert(data.end(), coded.begin() + static_cast<ptrdiff_t>(at) + 1,
                coded.begin() + static_cast<ptrdiff_t>(at + 1 + length));
    at += 1 + length;
  }
  CODER_CHECK(at == coded.size() - 1);  // the empty block ends the data, and nothing follows

  const uint32_t clear = 1u << minCodeSize;
  const uint32_t end = clear + 1;
  std::vector<uint32_t> lengths(4096, 0);
  for (uint32_t c = 0; c < clear; ++c) lengths[c] = 1;
  uint32_t next = end + 1;
  int bits = minCodeSize + 1;
  bool first = true;     // no string before this code since the last clear
  uint32_t previous = 0;
  size_t pixels = 0;
  size_t bit = 0;
  const size_t dataBits = 8 * data.size();
  const auto read = [&](int n) {
    CODER_CHECK(bit + static_cast<size_t>(n) <= dataBits);  // the data ends before its end code
    uint32_t code = 0;
    for (int i = 0; i < n; ++i, ++bit) code |= static_cast<uint32_t>((data[bit / 8] >> (bit % 8)) & 1) << i;
    return code;
  };
  for (;;) {
    const uint32_t code = read(bits);
    if (code == clear) {
      next = end + 1;
      bits = minCodeSize + 1;
      first = true;
      continue;
    }
    if (code == end) break;
    CODER_CHECK(code < next || (!first && code == next && next < 4096));
    CODER_CHECK(!(first && code > end));
    const uint32_t length = code == next ? lengths[previous] + 1 : lengths[code];
    if (!first && next < 4096) {
      lengths[next++] = lengths[previous] + 1;
      if (next == (1u << bits) && bits < 12) ++bits;
    }
    pixels += length;
    CODER_CHECK(pixels <= count);
    first = false;
    previous = code;
  }
  CODER_CHECK(pixels == count);
  CODER_CHECK(dataBits - bit < 8);  // no byte after the one the end code ends in
  for (; bit < dataBits; ++bit) CODER_CHECK(((data[bit / 8] >> (bit % 8)) & 1) == 0);
}

// The coded data in the smallest GIF that holds it: a screen of the frame's size with a table of
// 2^minCodeSize greys, one image descriptor covering it, the data, the trailer.
std::vector<uint8_t> WrapInGif(const std::vector<uint8_t>& coded, int minCodeSize, uint16_t width, uint16_t height) {
  std::vector<uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a'};
  const auto put16 = [&gif](uint16_t v) {
    gif.push_back(static_cast<uint8_t>(v));
    gif.push_back(static_cast<uint8_t>(v >> 8));
  };
  put16(width);
  put16(height);
  gif.push_back(static_cast<uint8_t>(0x80 | 0x70 | (minCodeSize - 1)));  // a global table of 2^minCodeSize
  gif.push_back(0);                                                       // background
  gif.push_back(0);                                                       // aspect
  const uint32_t colours = 1u << minCodeSize;
  for (uint32_t i = 0; i < colours; ++i)
    for (int c = 0; c < 3; ++c) gif.push_back(static_cast<uint8_t>(i * 255 / (colours - 1)));
  gif.push_back(0x2C);
  put16(0);
  put16(0);
  put16(width);
  put16(height);
  gif.push_back(0);  // no own table, not interlaced
  gif.insert(gif.end(), coded.begin(), coded.end());
  gif.push_back(0x3B);
  return gif;
}


void CheckGiflibReads(const std::vector<uint8_t>& gifBytes, const std::vector<uint8_t>& pixels, uint16_t width,
                      uint16_t height) {
  TMemorySource source{gifBytes.data(), gifBytes.size()};
  int error = 0;
  GifFileType* gif = DGifOpen(&source, ReadGif, &error);
  CODER_CHECK(gif != nullptr);
  CODER_CHECK(DGifSlurp(gif) == GIF_OK);
  CODER_CHECK(gif->ImageCount == 1);
  const SavedImage& image = gif->SavedImages[0];
  CODER_CHECK(image.ImageDesc.Width == width && image.ImageDesc.Height == height);
  CODER_CHECK(std::memcmp(image.RasterBits, pixels.data(), pixels.size()) == 0);
  DGifCloseFile(gif, &error);
}

// The limit for the limited run: around the whole data's size, on either side of it, or any.
// Read before the pixels, which may take the rest of the input.
struct TLimitPick {
  uint8_t Kind;
  uint8_t Small;
  uint32_t Any;
  size_t For(size_t whole) const {
    switch (Kind % 6) {
      case 0: return whole;
      case 1: return whole - 1;  // whole is at least 2
      case 2: return Any % whole;
      case 3: return whole + Small;
      case 4: return Small;
      default: return Any;
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TFuzzInput in(data, size);
  const int minCodeSize = 2 + static_cast<int>(in.Below(7));
  const uint32_t mask = (1u << minCodeSize) - 1;
  const auto source = static_cast<TPixelSource>(in.U8() % 4);
  static const size_t kScales[4] = {64, 4096, size_t{1} << 16, kMostPixels};
  const size_t scale = kScales[in.U8() % 4];
  uint16_t width = 0;
  uint16_t height = 0;
  FrameSize(in, source == kNoise ? std::min(scale, kMostNoisePixels) : scale, width, height);
  TLimitPick limitPick{in.U8(), in.U8(), 0};
  limitPick.Any = in.U32();
  const size_t prefix = in.U8() % 8;  // bytes out already holds before the limited run
  std::vector<uint8_t> pixels = MakePixels(in, source, mask, size_t{width} * height);
  const size_t changes = Changes(pixels);
  if (changes > kMostChanges) {
    height = static_cast<uint16_t>(std::max<size_t>(1, height * kMostChanges / changes));
    pixels.resize(size_t{width} * height);
  }
  const size_t count = pixels.size();

  std::vector<uint8_t> greedy;  // the data of the first coder, the greedy one
  for (size_t entry = 0; entry < kCoderCount; ++entry) {
    if (count > kCoders[entry].MostPixels) continue;
    TCoderUnderTest* const coder = &CoderFor(entry, minCodeSize);
    gCoderName = kCoders[entry].Name;
    std::vector<uint8_t> whole;
    CODER_CHECK(coder->Code(pixels.data(), count, whole, SIZE_MAX));
    if (entry == 0) greedy = whole;
    CheckCodes(whole, minCodeSize, count);
    CheckGiflibReads(WrapInGif(whole, minCodeSize, width, height), pixels, width, height);

    const size_t limit = limitPick.For(whole.size());
    std::vector<uint8_t> out(prefix, 0xA5);
    const bool fits = coder->Code(pixels.data(), count, out, limit);
    CODER_CHECK(fits == (whole.size() <= limit));
    const auto appended = out.begin() + static_cast<ptrdiff_t>(prefix);
    CODER_CHECK(std::all_of(out.begin(), appended, [](uint8_t b) { return b == 0xA5; }));
    if (fits) CODER_CHECK(std::equal(appended, out.end(), whole.begin(), whole.end()));
    CODER_CHECK(out.size() - prefix <= limit);

    if (TLzwOptimizer* const optimizer = coder->Optimizer()) {
      std::vector<uint8_t> kept = greedy;
      const bool shortened = optimizer->Shorten(pixels.data(), count, kept);
      CODER_CHECK(shortened == (whole.size() < greedy.size()));
      CODER_CHECK(kept == (shortened ? whole : greedy));
    }

    // The same coder, after whatever the limited run did, codes the frame as before.
    if (!fits) {
      std::vector<uint8_t> again;
      CODER_CHECK(coder->Code(pixels.data(), count, again, SIZE_MAX));
      CODER_CHECK(again == whole);
    }
  }
  return 0;
}
