// Fuzzing the GIF library's encoder: an_wtgifstreamdib called with frame counts, screen sizes,
// capacities and other arguments from the fuzzer's bytes, over DIBs made of them (well formed,
// damaged or raw), with a callback whose every answer is read from them too. What must hold:
//   - nothing is written past the capacity (guard bytes after it stay as they were);
//   - arguments outside their range give their code before any call back;
//   - the callback is asked as documented: frames in order, every value at its default, the
//     comment buffer all zero, progress in percent that never goes back;
//   - a negative code leaves a length of 0; kGifDone leaves a GIF that giflib reads whole
//     (DGifSlurp), with the frame count asked for (or the frames before the one whose query was
//     answered kGifAnswerEnd), the screen size asked for and every index in its table;
//   - every block and palette is given back.
#include "Diagnostics.h"
#include "FuzzInput.h"
#include "GifMemoryRead.h"
#include "Gdi.h"
#include "Memory.h"
#include "hrefgf32.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int32_t kBigCapacity = 1 << 17;  // more than any GIF these frames can make
constexpr size_t kGuardBytes = 64;
constexpr uint8_t kGuard = 0xA5;

// A byte that is mostly a valid choice below count, and now and then any value at all.
uint8_t Pick(TFuzzInput& in, uint8_t count) {
  const uint8_t b = in.U8();
  return b < 240 ? static_cast<uint8_t>(b % count) : b;
}

struct TDib {
  HGLOBAL Block = 0;
  int32_t Width = 0;  // 0 when the block is raw bytes
  int32_t Height = 0;
};

// A DIB of the fuzzer's making: mostly well formed with pixels that fit its table, sometimes
// with a damaged header field, a wrong block size or indexes past the table, sometimes raw bytes.
TDib MakeDib(TFuzzInput& in) {
  TDib dib;
  const uint8_t kind = in.U8();
  if (kind % 8 == 7) {
    const std::vector<uint8_t> bytes = in.Bytes(in.Below(600));
    dib.Block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    if (void* p = GlobalLock(dib.Block)) {
      std::memcpy(p, bytes.data(), bytes.size());
      GlobalUnlock(dib.Block);
    }
    return dib;
  }
  static const uint16_t kBits[8] = {1, 4, 8, 8, 4, 1, 2, 24};
  dib.Width = 1 + static_cast<int32_t>(in.Below(48));
  dib.Height = 1 + static_cast<int32_t>(in.Below(48));
  const uint16_t bits = kBits[in.Below(8)];
  const bool topDown = in.Flag();
  const uint32_t maxColors = bits <= 8 ? 1u << bits : 0;
  uint32_t clrUsed = 0;
  switch (in.U8() & 3) {
    case 0: clrUsed = 0; break;
    case 3: clrUsed = in.U32(); break;
    default: clrUsed = 1 + in.Below(maxColors != 0 ? maxColors : 256); break;
  }
  const uint32_t entries = clrUsed != 0 ? std::min<uint32_t>(clrUsed, 256) : maxColors;
  const size_t stride = (static_cast<size_t>(dib.Width) * bits + 31) / 32 * 4;
  const size_t tableBytes = 4 * static_cast<size_t>(entries);
  const size_t pixelBytes = stride * dib.Height;
  std::vector<uint8_t> block(40 + tableBytes + pixelBytes, 0);

  const std::vector<uint8_t> table = in.Bytes(tableBytes);
  std::copy(table.begin(), table.end(), block.begin() + 40);
  const bool tame = (in.U8() & 7) != 0;  // indexes folded into the table
  const std::vector<uint8_t> pixels = in.Bytes(pixelBytes);
  for (size_t i = 0; i < pixelBytes; ++i) {
    uint8_t v = pixels[i];
    if (tame && entries != 0) {
      if (bits == 8) v = static_cast<uint8_t>(v % entries);
      if (bits == 4) v = static_cast<uint8_t>(((v >> 4) % std::min<uint32_t>(entries, 16)) << 4 |
                                              (v & 0x0F) % std::min<uint32_t>(entries, 16));
      if (bits == 1 && entries == 1) v = 0;
    }
    block[40 + tableBytes + i] = v;
  }

  BITMAPINFOHEADER h{};
  h.biSize = sizeof h;
  h.biWidth = dib.Width;
  h.biHeight = topDown ? -dib.Height : dib.Height;
  h.biPlanes = 1;
  h.biBitCount = bits;
  h.biCompression = BI_RGB;
  h.biSizeImage = static_cast<uint32_t>(pixelBytes);
  h.biClrUsed = clrUsed;
  std::memcpy(block.data(), &h, sizeof h);
  const uint8_t damage = in.U8();
  if (damage >= 240) {  // one header field replaced by anything
    const uint32_t value = in.U32();
    std::memcpy(block.data() + 4 * (damage % 10), &value, 4);
  }
  const uint8_t resize = in.U8();
  if (resize >= 200) block.resize(static_cast<size_t>(std::max<int64_t>(0, int64_t(block.size()) + resize - 228)));

  dib.Block = GlobalAlloc(GMEM_MOVEABLE, block.size());
  if (void* p = GlobalLock(dib.Block)) {
    std::memcpy(p, block.data(), block.size());
    GlobalUnlock(dib.Block);
  }
  return dib;
}

struct TScript {
  TFuzzInput* In;
  std::vector<TDib> Dibs;
  int32_t LastFrame = 0;
  int32_t ScreenWidth = 1;
  int32_t ScreenHeight = 1;
  int32_t Comments = 0;
  int32_t Calls = 0;
  int32_t CommentAsks = 0;
  int32_t NextFrame = 0;  // the frame the next plain query must be for
  int32_t LastPercent = 0;
  int32_t EndedAt = -1;  // a later frame's query answered kGifAnswerEnd: the GIF holds the frames before
};

void AnswerFrame(TScript& s, uint32_t* dib, uint16_t* left, uint16_t* top, uint16_t* width, uint16_t* height,
                 uint8_t* disposal, uint8_t* interlace, uint8_t* userInput, uint8_t* lastColorIndex,
                 uint8_t* sortedTable, uint8_t* controlSize, uint8_t* ownTable, uint8_t* transparent,
                 uint16_t* delay, uint8_t* transparentIndex) {
  TFuzzInput& in = *s.In;
  const uint8_t which = in.U8();
  const TDib* chosen = nullptr;
  if (which < 240 && !s.Dibs.empty()) {
    chosen = &s.Dibs[which % s.Dibs.size()];
    *dib = chosen->Block;
  } else {
    *dib = which == 255 ? in.U32() : 0;
  }
  const bool screenInRange = s.ScreenWidth >= 1 && s.ScreenWidth <= 65535 && s.ScreenHeight >= 1 &&
                             s.ScreenHeight <= 65535;
  if (chosen != nullptr && chosen->Width != 0 && screenInRange && (in.U8() & 7) != 0) {
    // A place and size that lie on the screen and inside the DIB.
    *left = static_cast<uint16_t>(in.Below(static_cast<uint32_t>(s.ScreenWidth)));
    *top = static_cast<uint16_t>(in.Below(static_cast<uint32_t>(s.ScreenHeight)));
    *width = static_cast<uint16_t>(1 + in.Below(static_cast<uint32_t>(std::min(chosen->Width, s.ScreenWidth - *left))));
    *height =
        static_cast<uint16_t>(1 + in.Below(static_cast<uint32_t>(std::min(chosen->Height, s.ScreenHeight - *top))));
  } else {
    *left = in.U16();
    *top = in.U16();
    *width = in.U16();
    *height = in.U16();
  }
  if ((in.U8() & 3) == 0) return;  // the rest keeps its defaults
  static const uint8_t kControlSizes[3] = {0, 4, 4};
  *disposal = Pick(in, 4);
  *interlace = Pick(in, 2);
  *userInput = Pick(in, 2);
  *lastColorIndex = in.U8();
  *sortedTable = Pick(in, 2);
  const uint8_t control = Pick(in, 3);
  *controlSize = control < 3 ? kControlSizes[control] : control;
  *ownTable = Pick(in, 2);
  *transparent = Pick(in, 2);
  *delay = in.U16();
  *transparentIndex = in.U8();
}

void AnswerComment(TFuzzInput& in, char* comment) {
  const uint8_t mode = in.U8() % 4;
  if (mode == 0) return;  // an empty comment
  if (mode == 1) {        // a long one, up to the whole buffer with no NUL at all
    const size_t length = std::min<size_t>(in.U16() % (kGifCommentBufferSize + 1), kGifCommentBufferSize);
    for (size_t i = 0; i < length; ++i) comment[i] = static_cast<char>('a' + i % 26);
    return;
  }
  const std::vector<uint8_t> text = in.Bytes(in.Below(64));  // NULs inside cut it short
  std::copy(text.begin(), text.end(), comment);
}

int16_t HREFGF32_CDECL Callback(uint32_t* dib, uint16_t* left, uint16_t* top, uint16_t* width, uint16_t* height,
                                uint8_t* disposal, uint8_t* interlace, uint8_t* userInput, uint8_t* lastColorIndex,
                                uint8_t* sortedTable, uint8_t* controlSize, uint8_t* ownTable, uint8_t* transparent,
                                uint16_t* delay, uint8_t* transparentIndex, char* comment, int16_t frame,
                                int16_t request, void* user) {
  TScript& s = *static_cast<TScript*>(user);
  ++s.Calls;
  FUZZ_CHECK(frame >= 0 && frame <= s.LastFrame);
  FUZZ_CHECK(std::all_of(comment, comment + kGifCommentBufferSize, [](char c) { return c == 0; }));
  if (request >= 0) {
    FUZZ_CHECK(request <= 100 && request >= s.LastPercent);
    FUZZ_CHECK(frame < s.NextFrame || (frame == 0 && request == 0));
    s.LastPercent = request;
  } else {
    FUZZ_CHECK(request == kGifRequestFrame || request == kGifRequestFrameAndComment);
    FUZZ_CHECK(s.EndedAt < 0);  // nothing is asked after the animation ended
    FUZZ_CHECK(*dib == 0 && *left == 0 && *top == 0 && *width == 0 && *height == 0 && *disposal == 0 &&
               *interlace == 0 && *userInput == 0 && *lastColorIndex == 255 && *sortedTable == 0 &&
               *controlSize == 0 && *ownTable == 0 && *transparent == 0 && *delay == 0 && *transparentIndex == 0);
    if (request == kGifRequestFrameAndComment) {
      FUZZ_CHECK(frame == 0 && s.NextFrame == 0 && s.CommentAsks < s.Comments);
      if (++s.CommentAsks == s.Comments) s.NextFrame = 1;
    } else {
      FUZZ_CHECK(frame == s.NextFrame && (frame != 0 || s.Comments <= 0));
      ++s.NextFrame;
    }
    AnswerFrame(s, dib, left, top, width, height, disposal, interlace, userInput, lastColorIndex, sortedTable,
                controlSize, ownTable, transparent, delay, transparentIndex);
    if (request == kGifRequestFrameAndComment) AnswerComment(*s.In, comment);
  }
  static const int16_t kOtherAnswers[16] = {0, 2, -1, -4, -100, 32767, -32768, 0, 1, 1, 1, 1, 1, 1, 1, 1};
  const uint8_t byte = s.In->U8();
  const int16_t answer = byte < 240 ? kGifAnswerGoOn : kOtherAnswers[byte - 240];
  if (request < 0 && answer == kGifAnswerEnd && frame > 0) s.EndedAt = frame;
  return answer;
}


// giflib reads the whole GIF back: the frames and screen asked for, every frame on the screen
// and every index inside the colour table the frame uses.
void CheckDecodes(const uint8_t* data, size_t size, const TScript& s) {
  TMemorySource source{data, size};
  int error = 0;
  GifFileType* gif = DGifOpen(&source, ReadGif, &error);
  FUZZ_CHECK(gif != nullptr);
  FUZZ_CHECK(DGifSlurp(gif) == GIF_OK);
  FUZZ_CHECK(gif->ImageCount == (s.EndedAt >= 0 ? s.EndedAt : s.LastFrame + 1));
  FUZZ_CHECK(gif->SWidth == s.ScreenWidth && gif->SHeight == s.ScreenHeight);
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    const GifImageDesc& d = image.ImageDesc;
    FUZZ_CHECK(d.Left + d.Width <= gif->SWidth && d.Top + d.Height <= gif->SHeight);
    const ColorMapObject* map = d.ColorMap != nullptr ? d.ColorMap : gif->SColorMap;
    FUZZ_CHECK(map != nullptr);
    const size_t pixels = static_cast<size_t>(d.Width) * d.Height;
    FUZZ_CHECK(std::all_of(image.RasterBits, image.RasterBits + pixels,
                           [&](GifPixelType p) { return p < map->ColorCount; }));
  }
  DGifCloseFile(gif, &error);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TFuzzInput in(data, size);
  const int32_t blocks = LiveGlobalBlocks();
  const int32_t objects = LiveGdiObjects();

  // The call's arguments: mostly inside their ranges, with a "wild" mode that takes any value.
  const uint8_t wild = in.U8();
  const auto wildly = [&](int bit) { return (wild & (1 << bit)) != 0 && wild >= 0x80; };
  TScript s;
  s.In = &in;
  s.LastFrame = wildly(0) ? static_cast<int8_t>(in.U8()) : static_cast<int32_t>(in.Below(4));
  s.ScreenWidth = wildly(1) ? static_cast<int32_t>(in.U32()) : 1 + static_cast<int32_t>(in.Below(64));
  s.ScreenHeight = wildly(1) ? static_cast<int32_t>(in.U32()) : 1 + static_cast<int32_t>(in.Below(64));
  const uint16_t background = in.U16();
  const uint16_t bitsPerPixel = wildly(2) ? in.U16() : static_cast<uint16_t>(1 + in.Below(8));
  s.Comments = wildly(3) ? static_cast<int8_t>(in.U8()) : static_cast<int32_t>(in.Below(3));
  const int32_t loopCount = wildly(4) ? static_cast<int32_t>(in.U32()) : static_cast<int32_t>(in.U16());
  constexpr int32_t kKnownOptions = kGifOptionScreenTable | kGifOptionSameLook;
  int32_t options = wildly(5) ? static_cast<int32_t>(in.U32()) : static_cast<int32_t>(in.Below(4));
  const bool noCallback = wildly(6) && in.Flag();
  const bool noBuffer = wildly(6) && in.Flag();
  static const char* const kCoders[6] = {"unilzw", "", "lzw", nullptr, "UNILZW", "unilzw2"};
  const uint8_t coderPick = in.U8();
  const char* coder = coderPick < 250 ? kCoders[0] : kCoders[coderPick - 250];
  int32_t capacity = kBigCapacity;
  const uint8_t capacityPick = in.U8();
  if (capacityPick >= 128 && capacityPick < 224) capacity = in.U16() % 8192;
  if (capacityPick >= 224) {
    capacity = static_cast<int32_t>(in.U32());
    if (capacity > kBigCapacity) capacity %= kBigCapacity + 1;
  }
  const size_t dibCount = 1 + in.Below(3);
  for (size_t i = 0; i < dibCount; ++i) s.Dibs.push_back(MakeDib(in));

  // The buffer: the capacity, then guard bytes that must stay as they are.
  std::vector<uint8_t> buffer(static_cast<size_t>(std::max(capacity, 0)) + kGuardBytes, kGuard);
  int32_t length = capacity;
  const int16_t code = an_wtgifstreamdib(noBuffer ? nullptr : buffer.data(), &length, static_cast<int16_t>(s.LastFrame),
                                         s.ScreenWidth, s.ScreenHeight, background, bitsPerPixel, s.Comments,
                                         loopCount, noCallback ? nullptr : Callback, &s, coder, options);

  const size_t used = static_cast<size_t>(std::max(capacity, 0));
  FUZZ_CHECK(std::all_of(buffer.begin() + static_cast<std::ptrdiff_t>(used), buffer.end(),
                         [](uint8_t b) { return b == kGuard; }));
  const bool badArgument = noBuffer || capacity < 0 || s.LastFrame < 0 || s.ScreenWidth < 1 ||
                           s.ScreenWidth > 65535 || s.ScreenHeight < 1 || s.ScreenHeight > 65535 ||
                           bitsPerPixel < 1 || bitsPerPixel > 8 || s.Comments < 0 || loopCount < 0 ||
                           loopCount > 65535 || noCallback || (options & ~kKnownOptions) != 0;
  const bool badCoder = coder == nullptr || std::strcmp(coder, "unilzw") != 0;
  if (badArgument || badCoder) {
    FUZZ_CHECK(code == (badArgument ? kGifErrorArgument : kGifErrorCoder));
    FUZZ_CHECK(s.Calls == 0);
  }
  FUZZ_CHECK(code <= kGifDone && code >= kGifErrorInternal);
  if (code == kGifDone) {
    FUZZ_CHECK(length > 0 && length <= capacity);
    CheckDecodes(buffer.data(), static_cast<size_t>(length), s);
  } else {
    FUZZ_CHECK(length == 0);
  }

  for (const TDib& dib : s.Dibs) GlobalFree(dib.Block);
  FUZZ_CHECK(LiveGlobalBlocks() == blocks);
  FUZZ_CHECK(LiveGdiObjects() == objects);
  return 0;
}
