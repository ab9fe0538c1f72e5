// an_wtgifstreamdib, in the GIF library loaded as the program loads it: the GIFs it writes for
// scripted frames read back by an independent decoder (giflib on Linux, our own reader on Windows
// and in the page; on Linux also Qt's reader where a viewer's view matters) and compared with what
// the frames held; its refusals, and the bounds of the caller's buffer.
#include "DibBlocks.h"
#include "GifLibraryCalls.h"
#include "GifReadBack.h"
#include "hrefgf32.h"
#ifdef LINUX_GIF_READERS
#include "QtGifDecode.h"
#endif

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> Pattern(int width, int height, int colors, int seed = 0) {
  std::vector<uint8_t> p;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) p.push_back(static_cast<uint8_t>((x * 3 + y * 5 + seed) % colors));
  return p;
}

std::vector<uint32_t> ColoursOf(const std::vector<uint8_t>& indexes, const std::vector<uint32_t>& table) {
  std::vector<uint32_t> rgb;
  for (uint8_t i : indexes) rgb.push_back(table[i]);
  return rgb;
}

class GifStream : public testing::Test {
protected:
  GifStream() { FScript.Frames.reserve(8); }  // references from AddFrame stay good
  ~GifStream() override { ClearFrames(); }
  // Frees every frame's DIB and forgets the frames.
  void ClearFrames() {
    for (TFrameAnswer& f : FScript.Frames) GlobalFree(f.Dib);
    FScript.Frames.clear();
  }
  TFrameAnswer& AddFrame(int width, int height, uint16_t bits, const std::vector<uint32_t>& colors,
                       const std::vector<uint8_t>& indexes, bool topDown = false) {
    TFrameAnswer f;
    f.Dib = MakeIndexedDib(width, height, bits, colors, indexes, topDown);
    f.Width = static_cast<uint16_t>(width);
    f.Height = static_cast<uint16_t>(height);
    FScript.Frames.push_back(f);
    return FScript.Frames.back();
  }
  TScript FScript;
};

const std::vector<uint32_t> kFive = {0x102030, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};

TEST_F(GifStream, OneFrameDecodesToTheSamePixels) {
  const std::vector<uint8_t> pixels = Pattern(20, 10, 5);
  AddFrame(20, 10, 8, kFive, pixels);
  TCallArgs args = OnScreen(20, 10);
  args.Background = 4;
  const auto [e, gif] = EncodeAndDecode(FScript, args);
  ASSERT_TRUE(gif.Ok) << gif.Error;
  EXPECT_EQ(gif.Signature, "GIF89a");
  EXPECT_EQ(gif.TrailingBytes, 0u);
  EXPECT_EQ(gif.Width, 20);
  EXPECT_EQ(gif.Height, 10);
  EXPECT_EQ(gif.Background, 4);
  EXPECT_EQ(gif.LoopCount, -1) << "a single frame has no loop block";
  ASSERT_EQ(gif.ScreenColors.size(), 8u) << "five colours padded to eight";
  EXPECT_EQ(std::vector<uint32_t>(gif.ScreenColors.begin(), gif.ScreenColors.begin() + 5), kFive);
  ASSERT_EQ(gif.Frames.size(), 1u);
  const TDecodedFrame& f = gif.Frames[0];
  EXPECT_FALSE(gif.ScreenTableSorted);
  EXPECT_FALSE(f.OwnTable) << "the frame uses the screen's table";
  EXPECT_FALSE(f.HasControl);
  EXPECT_EQ(f.Rgb, ColoursOf(pixels, kFive));
  // Progress 0 before and 100 after the one frame, and one frame query between.
  EXPECT_EQ(FScript.Calls, (std::vector<std::pair<int, int>>{{0, 0}, {0, kGifRequestFrame}, {0, 100}}));

  FScript.Frames[0].Sorted = 1;
  EXPECT_TRUE(EncodeAndDecode(FScript, args).Gif.ScreenTableSorted);
}

// A frame's codes start as wide as its highest pixel value needs, not as its colour table: a frame
// of a 256-colour table whose pixels use the first few colours codes from fewer bits, and decodes
// the same. The code size is the byte after the image descriptor (no other block comes first here).
TEST_F(GifStream, CodesStartAsWideAsTheHighestPixelNeeds) {
  std::vector<uint32_t> many;
  for (uint32_t i = 0; i < 256; ++i) many.push_back(i * 0x010101u);
  struct TCase {
    int Colors, Seed;  // the pixels: (3x + 5y + Seed) mod Colors, at most 102 + Seed
    int CodeSize;
  };
  for (const TCase c : {TCase{2, 0, 2}, TCase{4, 0, 2}, TCase{5, 0, 3}, TCase{8, 0, 3}, TCase{9, 0, 4},
                        TCase{256, 0, 7}, TCase{256, 153, 8}}) {
    ClearFrames();
    const std::vector<uint8_t> pixels = Pattern(20, 10, c.Colors, c.Seed);
    AddFrame(20, 10, 8, many, pixels);
    const auto [e, gif] = EncodeAndDecode(FScript, OnScreen(20, 10));
    ASSERT_TRUE(gif.Ok) << gif.Error;
    const size_t codeSizeAt = 13 + 3 * 256 + 10;
    ASSERT_GT(e.Bytes.size(), codeSizeAt);
    EXPECT_EQ(e.Bytes[codeSizeAt], c.CodeSize) << c.Colors << " colours";
    EXPECT_EQ(gif.Frames[0].Rgb, ColoursOf(pixels, many)) << c.Colors << " colours";
  }
}

struct TLayoutCase {
  uint16_t Bits;
  bool Interlace;
  bool TopDown;
  int Width;
  int Height;
};

class GifLayouts : public GifStream, public testing::WithParamInterface<TLayoutCase> {};

TEST_P(GifLayouts, EveryDepthAndRowOrderDecodesTheSame) {
  const TLayoutCase c = GetParam();
  const int colors = c.Bits == 1 ? 2 : (c.Bits == 4 ? 16 : 200);
  std::vector<uint32_t> table;
  for (int i = 0; i < colors; ++i) table.push_back(static_cast<uint32_t>(i * 0x010305 + 0x0A0000) & 0xFFFFFF);
  const std::vector<uint8_t> pixels = Pattern(c.Width, c.Height, colors, 3);
  TFrameAnswer& f = AddFrame(c.Width, c.Height, c.Bits, table, pixels, c.TopDown);
  f.Interlace = c.Interlace;
  TCallArgs args = OnScreen(c.Width, c.Height);
  args.Bits = c.Bits;
  const auto [e, gif] = EncodeAndDecode(FScript, args);
  ASSERT_TRUE(gif.Ok) << gif.Error;
  ASSERT_EQ(gif.Frames.size(), 1u);
  EXPECT_EQ(gif.Frames[0].Interlaced, c.Interlace);
  EXPECT_EQ(gif.ColorResolution, c.Bits);
  EXPECT_EQ(gif.Frames[0].Rgb, ColoursOf(pixels, table));
#ifdef LINUX_GIF_READERS
  // Qt's reader, which undoes the interlace on its own, sees the same picture.
  const TQtGif qt = DecodeWithQt(e.Bytes.data(), e.Bytes.size());
  ASSERT_TRUE(qt.Ok);
  ASSERT_EQ(qt.Frames[0].size(), QSize(c.Width, c.Height));
  for (int y = 0; y < c.Height; ++y)
    for (int x = 0; x < c.Width; ++x)
      ASSERT_EQ(Rgb(qt.Frames[0].pixel(x, y)), table[pixels[y * c.Width + x]]) << x << "," << y;
#endif
}

INSTANTIATE_TEST_SUITE_P(hrefgf32, GifLayouts,
                         testing::Values(TLayoutCase{1, false, false, 13, 7}, TLayoutCase{4, false, false, 9, 11},
                                         TLayoutCase{8, false, true, 17, 5}, TLayoutCase{8, true, false, 31, 19},
                                         TLayoutCase{4, true, true, 6, 9}, TLayoutCase{1, true, false, 40, 1},
                                         TLayoutCase{8, false, false, 403, 403}));

// Pixels that fill the LZW table several times over: noise, short runs, and runs far longer than
// any string the table holds, also across the table's clearing. Whatever the coder matches by run
// length or pixel by pixel must read back as it was.
TEST_F(GifStream, FullTablesAndLongRunsReadBackUnchanged) {
  for (const uint16_t bits : {uint16_t{1}, uint16_t{4}, uint16_t{8}}) {
    SCOPED_TRACE(bits);
    ClearFrames();
    const int colors = 1 << bits;
    std::vector<uint32_t> table;
    for (int i = 0; i < colors; ++i) table.push_back(static_cast<uint32_t>(i * 0x0F0703) & 0xFFFFFF);
    std::vector<uint8_t> pixels;
    uint32_t seed = 12345;
    const auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    while (pixels.size() < 300 * 300) {
      const uint32_t kind = next() % 256;
      const uint8_t value = static_cast<uint8_t>(next() % colors);
      const size_t length = kind == 0 ? 5000 + next() % 5000 : kind < 64 ? 1 + next() % 40 : 1;
      pixels.insert(pixels.end(), length, value);
    }
    pixels.resize(300 * 300);
    AddFrame(300, 300, bits, table, pixels);
    TCallArgs args = OnScreen(300, 300);
    args.Bits = bits;
    args.Capacity = 1 << 22;
    const auto [e, gif] = EncodeAndDecode(FScript, args);
    ASSERT_TRUE(gif.Ok) << gif.Error;
    EXPECT_EQ(gif.Frames[0].Indexes, pixels);
  }
}

TEST_F(GifStream, ManyFramesMakeALoopingAnimation) {
  const std::vector<uint32_t> other = {0x000000, 0x123456, 0xABCDEF, 0x777777};
  const std::vector<uint8_t> a = Pattern(30, 20, 5);
  const std::vector<uint8_t> b = Pattern(10, 8, 4, 1);
  const std::vector<uint8_t> c = Pattern(12, 6, 5, 2);
  TFrameAnswer& first = AddFrame(30, 20, 8, kFive, a);
  first.ControlSize = 4;
  first.Disposal = 1;
  first.Delay = 50;
  TFrameAnswer& second = AddFrame(10, 8, 4, other, b);  // other colours: its own table
  second.Left = 5;
  second.Top = 7;
  second.ControlSize = 4;
  second.Disposal = 2;
  second.Delay = 7;
  second.Transparent = 1;
  second.TransparentIndex = 3;
  TFrameAnswer& third = AddFrame(16, 9, 8, kFive, Pattern(16, 9, 5, 2));
  third.Width = 12;  // only the top-left 12 x 6 of its DIB
  third.Height = 6;
  third.Left = 18;
  third.Top = 14;
  third.ControlSize = 4;
  third.Disposal = 3;
  third.Delay = 120;
  third.Interlace = 1;
  third.UserInput = 1;
  TCallArgs args = OnScreen(30, 20);
  args.LoopCount = 0;
  const auto [e, gif] = EncodeAndDecode(FScript, args);
  ASSERT_TRUE(gif.Ok) << gif.Error;
  EXPECT_EQ(gif.LoopCount, 0) << "repeats for ever";
  ASSERT_EQ(gif.Frames.size(), 3u);
  struct TWant {
    int Left, Top, Width, Height, Delay, Disposal, Transparent;
    bool OwnTable, Interlaced, Wait;
  };
  const TWant want[3] = {{0, 0, 30, 20, 50, 1, -1, false, false, false},
                         {5, 7, 10, 8, 7, 2, 3, true, false, false},
                         {18, 14, 12, 6, 120, 3, -1, false, true, true}};
  for (int i = 0; i < 3; ++i) {
    const TDecodedFrame& f = gif.Frames[i];
    EXPECT_TRUE(f.HasControl) << i;
    EXPECT_EQ(f.Left, want[i].Left) << i;
    EXPECT_EQ(f.Top, want[i].Top) << i;
    EXPECT_EQ(f.Width, want[i].Width) << i;
    EXPECT_EQ(f.Height, want[i].Height) << i;
    EXPECT_EQ(f.Delay, want[i].Delay) << i;
    EXPECT_EQ(f.Disposal, want[i].Disposal) << i;
    EXPECT_EQ(f.Transparent, want[i].Transparent) << i;
    EXPECT_EQ(f.OwnTable, want[i].OwnTable) << i;
    EXPECT_EQ(f.Interlaced, want[i].Interlaced) << i;
    EXPECT_EQ(f.WaitForUser, want[i].Wait) << i;
  }
  EXPECT_EQ(gif.Frames[0].Rgb, ColoursOf(a, kFive));
  EXPECT_EQ(gif.Frames[1].Rgb, ColoursOf(b, other));
  const std::vector<uint8_t> full = Pattern(16, 9, 5, 2);
  std::vector<uint8_t> part;
  for (int y = 0; y < 6; ++y) part.insert(part.end(), full.begin() + y * 16, full.begin() + y * 16 + 12);
  EXPECT_EQ(gif.Frames[2].Rgb, ColoursOf(part, kFive));
  EXPECT_EQ(FScript.Calls, (std::vector<std::pair<int, int>>{{0, 0},
                                                              {0, kGifRequestFrame},
                                                              {0, 33},
                                                              {1, kGifRequestFrame},
                                                              {1, 66},
                                                              {2, kGifRequestFrame},
                                                              {2, 100}}));

#ifdef LINUX_GIF_READERS
  // Qt's reader shows three frames with the same delays, looping for ever; the second frame's
  // transparent pixels let the first show through.
  const TQtGif qt = DecodeWithQt(e.Bytes.data(), e.Bytes.size());
  ASSERT_EQ(qt.Frames.size(), 3u);
  EXPECT_EQ(qt.Delays, (std::vector<int>{500, 70, 1200}));
  EXPECT_EQ(qt.LoopCount, -1);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 10; ++x) {
      const uint8_t index = b[y * 10 + x];
      const uint32_t shown = index == 3 ? kFive[a[(y + 7) * 30 + x + 5]] : other[index];
      ASSERT_EQ(Rgb(qt.Frames[1].pixel(x + 5, y + 7)), shown) << x << "," << y;
    }
#endif

  // The same frames repeated three times: only the loop block changes.
  FScript.Calls.clear();
  args.LoopCount = 3;
  const auto [thrice, looped] = EncodeAndDecode(FScript, args);
  ASSERT_TRUE(looped.Ok) << looped.Error;
  EXPECT_EQ(looped.LoopCount, 3);
#ifdef LINUX_GIF_READERS
  EXPECT_EQ(DecodeWithQt(thrice.Bytes.data(), thrice.Bytes.size()).LoopCount, 3);
#endif
}

// A caller that announced more frames than it has ends the animation at the first frame it does not
// have: the GIF is the one of the frames it had, with the loop block of an animation, and the last
// progress report says 100.
TEST_F(GifStream, TheCallbackMayEndTheAnimationSooner) {
  for (const int32_t options : {int32_t{kGifOptionScreenTable}, int32_t{kGifOptionScreenTable | kGifOptionSameLook}}) {
    ClearFrames();
    for (int i = 0; i < 3; ++i) {
      TFrameAnswer& f = AddFrame(12, 8, 8, kFive, Pattern(12, 8, 5, i));
      f.ControlSize = 4;
      f.Disposal = 1;
      f.Delay = static_cast<uint16_t>(10 + i);
    }
    TCallArgs args = OnScreen(12, 8);
    args.Options = options;
    const auto [whole, expected] = EncodeAndDecode(FScript, args);
    ASSERT_TRUE(expected.Ok) << expected.Error;
    FScript.Calls.clear();
    FScript.Announced = 7;
    const auto [sooner, gif] = EncodeAndDecode(FScript, args);
    FScript.Announced = 0;
    ASSERT_TRUE(gif.Ok) << gif.Error;
    EXPECT_EQ(sooner.Bytes, whole.Bytes) << "the same frames make the same GIF";
    ASSERT_EQ(gif.Frames.size(), 3u);
    EXPECT_EQ(gif.Frames[2].Delay, 12);
    const std::vector<std::pair<int, int>> tail(FScript.Calls.end() - 2, FScript.Calls.end());
    EXPECT_EQ(tail, (std::vector<std::pair<int, int>>{{3, kGifRequestFrame}, {2, 100}}))
        << "asked for the fourth frame once, then done";
  }
}

#ifdef LINUX_GIF_READERS
// The reader the Windows build and the page's read these GIFs with, held against giflib on one of
// the library's GIFs that has every block it writes: comments, a loop block, a sorted screen
// table, a frame with its own table, transparency, interlace and waiting; and on the same bytes
// followed by more, or cut short, where the two must still agree.
TEST_F(GifStream, OwnReaderReadsWhatGiflibReads) {
  const std::vector<uint32_t> other = {0x000000, 0x123456, 0xABCDEF, 0x777777};
  TFrameAnswer& first = AddFrame(40, 30, 8, kFive, Pattern(40, 30, 5));
  first.ControlSize = 4;
  first.Disposal = 1;
  first.Delay = 9;
  first.Sorted = 1;
  TFrameAnswer& second = AddFrame(16, 9, 4, other, Pattern(16, 9, 4, 1));
  second.Left = 3;
  second.Top = 2;
  second.ControlSize = 4;
  second.Disposal = 3;
  second.Delay = 300;
  second.Transparent = 1;
  second.TransparentIndex = 2;
  second.Interlace = 1;
  second.UserInput = 1;
  FScript.Comments = {"one", std::string(600, 'x')};
  TCallArgs args = OnScreen(40, 30);
  args.LoopCount = 300;  // both bytes of the count
  const TEncoded e = Encode(FScript, args);
  ASSERT_EQ(e.Code, kGifDone);
  struct TCase {
    const char* Name;
    size_t Keep;   // bytes of the GIF kept
    size_t Extra;  // zero bytes added after them
    bool Ok;
  };
  const size_t size = e.Bytes.size();
  for (const TCase& c : {TCase{"whole", size, 0, true}, TCase{"bytes after the trailer", size, 3, true},
                         TCase{"no trailer", size - 1, 0, false}, TCase{"cut in the pixels", size / 2, 0, false}}) {
    SCOPED_TRACE(c.Name);
    std::vector<uint8_t> bytes(e.Bytes.begin(), e.Bytes.begin() + static_cast<long>(c.Keep));
    bytes.resize(bytes.size() + c.Extra, 0);
    const TDecodedGif giflib = DecodeGif(bytes.data(), bytes.size());
    const TDecodedGif own = DecodeWithOwnReader(bytes.data(), bytes.size());
    ASSERT_EQ(giflib.Ok, c.Ok) << giflib.Error;
    ASSERT_EQ(own.Ok, c.Ok) << own.Error;
    if (!c.Ok) continue;
    EXPECT_EQ(own.Signature, giflib.Signature);
    EXPECT_EQ(own.Width, giflib.Width);
    EXPECT_EQ(own.Height, giflib.Height);
    EXPECT_EQ(own.Background, giflib.Background);
    EXPECT_EQ(own.ColorResolution, giflib.ColorResolution);
    EXPECT_EQ(own.ScreenColors, giflib.ScreenColors);
    EXPECT_EQ(own.ScreenTableSorted, giflib.ScreenTableSorted);
    EXPECT_EQ(own.LoopCount, giflib.LoopCount);
    EXPECT_EQ(own.Comments, giflib.Comments);
    EXPECT_EQ(own.TrailingBytes, giflib.TrailingBytes);
    ASSERT_EQ(own.Frames.size(), giflib.Frames.size());
    for (size_t i = 0; i < own.Frames.size(); ++i) {
      SCOPED_TRACE(i);
      const TDecodedFrame& o = own.Frames[i];
      const TDecodedFrame& g = giflib.Frames[i];
      EXPECT_EQ(o.Left, g.Left);
      EXPECT_EQ(o.Top, g.Top);
      EXPECT_EQ(o.Width, g.Width);
      EXPECT_EQ(o.Height, g.Height);
      EXPECT_EQ(o.Interlaced, g.Interlaced);
      EXPECT_EQ(o.HasControl, g.HasControl);
      EXPECT_EQ(o.Disposal, g.Disposal);
      EXPECT_EQ(o.Delay, g.Delay);
      EXPECT_EQ(o.WaitForUser, g.WaitForUser);
      EXPECT_EQ(o.Transparent, g.Transparent);
      EXPECT_EQ(o.OwnTable, g.OwnTable);
      EXPECT_EQ(o.Colors, g.Colors);
      EXPECT_EQ(o.Indexes, g.Indexes);
      EXPECT_EQ(o.Rgb, g.Rgb);
    }
  }
}
#endif

TEST_F(GifStream, CommentsComeBeforeTheFirstFrame) {
  AddFrame(4, 4, 8, kFive, Pattern(4, 4, 5));
  const std::string longText(300, 'L');  // more than one block of the format
  FScript.Comments = {"first\r\n", "", longText};
  TCallArgs args = OnScreen(4, 4);
  const auto [e, gif] = EncodeAndDecode(FScript, args);
  ASSERT_TRUE(gif.Ok) << gif.Error;
  EXPECT_EQ(gif.Comments, (std::vector<std::string>{"first\r\n", longText})) << "an empty comment makes no block";
  EXPECT_EQ(FScript.Calls, (std::vector<std::pair<int, int>>{{0, 0},
                                                              {0, kGifRequestFrameAndComment},
                                                              {0, kGifRequestFrameAndComment},
                                                              {0, kGifRequestFrameAndComment},
                                                              {0, 100}}));
}

TEST_F(GifStream, CommentBufferIsNeverReadPastItsEnd) {
  AddFrame(4, 4, 8, kFive, Pattern(4, 4, 5));
  FScript.Comments = {""};
  FScript.FillCommentBuffer = true;  // every byte written, no NUL
  TCallArgs args = OnScreen(4, 4);
  const auto [e, gif] = EncodeAndDecode(FScript, args);
  ASSERT_TRUE(gif.Ok) << gif.Error;
  ASSERT_EQ(gif.Comments.size(), 1u);
  EXPECT_EQ(gif.Comments[0], std::string(kGifCommentBufferSize - 1, 'c'));
}

TEST_F(GifStream, BackgroundOutsideTheTableIsWrittenAsZero) {
  AddFrame(4, 4, 8, kFive, Pattern(4, 4, 5));
  TCallArgs args = OnScreen(4, 4);
  args.Background = 0xFFFF;  // what a missing palette gives
  const TDecodedGif gif = EncodeAndDecode(FScript, args).Gif;
  ASSERT_TRUE(gif.Ok) << gif.Error;
  EXPECT_EQ(gif.Background, 0);
}

TEST_F(GifStream, WithoutTheScreenTableEveryFrameCarriesItsOwn) {
  AddFrame(4, 4, 8, kFive, Pattern(4, 4, 5));
  TCallArgs args = OnScreen(4, 4);
  args.Options = 0;
  const auto [e, gif] = EncodeAndDecode(FScript, args);
  ASSERT_TRUE(gif.Ok) << gif.Error;
  EXPECT_TRUE(gif.ScreenColors.empty());
  EXPECT_TRUE(gif.Frames.at(0).OwnTable);
  EXPECT_EQ(gif.Frames[0].Rgb, ColoursOf(Pattern(4, 4, 5), kFive));
}

// The call as the component makes it: a global memory block of exactly the capacity, so that a
// build with the address checker catches a single byte written past it.
int16_t EncodeIntoBlock(TScript& script, const TCallArgs& a, int32_t& size) {
  const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(a.Capacity));
  void* buffer = GlobalLock(block);
  std::vector<uint8_t> spare(1);  // a capacity of 0 has no block: the library still gets an address
  size = a.Capacity;
  const int16_t code = Library().Stream(buffer != nullptr ? buffer : spare.data(), &size,
                                        static_cast<int16_t>(script.Frames.size() - 1), a.ScreenWidth,
                                        a.ScreenHeight, a.Background, a.Bits,
                                        static_cast<int32_t>(script.Comments.size()), a.LoopCount, ScriptCallback,
                                        &script, a.Coder, a.Options);
  GlobalUnlock(block);
  GlobalFree(block);
  return code;
}

// With kGifOptionSameLook a transparent pixel may be written in the colour the screen shows, where
// the library knows it: after opaque frames left in place or restored, not after a clear to the
// background, which viewers paint differently. A frame without its graphic-control block has no
// transparency and is never restored, whatever its values say: that is what viewers show.
TEST_F(GifStream, SameLookDrawsTransparentPixelsInTheColourShownWhereThatIsKnown) {
  const std::vector<uint32_t> table = {0x102030, 0xFF0000, 0x000000};  // entry 2: transparent
  std::vector<uint8_t> mixed(32 * 16);
  for (size_t i = 0; i < mixed.size(); ++i) mixed[i] = i % 3 == 0 ? 0 : 2;  // colour 0 or transparent
  struct TCase {
    const char* Name;
    uint8_t Disposal;     // of the frame before the mixed one
    bool RedBetween;      // a red frame with that disposal comes in between
    bool RedBlock;        // the red frame is written with its graphic-control block
    bool LastBlock;       // the mixed frame is written with its graphic-control block
    bool Resolved;        // the mixed frame is written without transparent pixels, all colour 0
  };
  for (const TCase& c : {TCase{"LeftInPlace", 1, false, true, true, true}, TCase{"Cleared", 2, false, true, true, false},
                         TCase{"Restored", 3, true, true, true, true},
                         // Red stays: written over it, the mixed frame is no shorter than as given.
                         TCase{"RestoredWithoutItsBlock", 3, true, false, true, false},
                         // Every pixel is drawn, entry 2 in black.
                         TCase{"TransparentWithoutItsBlock", 1, false, true, false, false}}) {
    SCOPED_TRACE(c.Name);
    ClearFrames();
    TFrameAnswer& base = AddFrame(32, 16, 8, table, std::vector<uint8_t>(32 * 16, 0));
    base.ControlSize = 4;
    base.Disposal = c.RedBetween ? 1 : c.Disposal;
    if (c.RedBetween) {
      TFrameAnswer& red = AddFrame(32, 16, 8, table, std::vector<uint8_t>(32 * 16, 1));
      red.ControlSize = c.RedBlock ? 4 : 0;
      red.Disposal = c.Disposal;
    }
    TFrameAnswer& last = AddFrame(32, 16, 8, table, mixed);
    last.ControlSize = c.LastBlock ? 4 : 0;
    last.Transparent = 1;
    last.TransparentIndex = 2;
    TCallArgs args = OnScreen(32, 16);
    const auto [plain, a] = EncodeAndDecode(FScript, args);
    args.Options = kGifOptionScreenTable | kGifOptionSameLook;
    const auto [same, b] = EncodeAndDecode(FScript, args);
    ASSERT_TRUE(a.Ok) << a.Error;
    ASSERT_TRUE(b.Ok) << b.Error;
    EXPECT_TRUE(same.GuardIntact);
    EXPECT_EQ(a.Frames.back().Indexes, mixed) << "without the option every pixel is as given";
    if (c.Resolved) {
      EXPECT_EQ(b.Frames.back().Indexes, std::vector<uint8_t>(32 * 16, 0)) << "the colour shown below";
      EXPECT_LT(same.Bytes.size(), plain.Bytes.size());
    } else {
      EXPECT_EQ(b.Frames.back().Indexes, mixed) << "the colour below was not known, or not colour 0";
      EXPECT_EQ(same.Bytes, plain.Bytes);
    }
  }
}

TEST_F(GifStream, SameLookKeepsNoPictureOfAScreenMuchLargerThanItsFrames) {
  // A picture of this screen would take 17 GB; the call must not be refused, nor take it.
  TFrameAnswer& dot = AddFrame(1, 1, 8, kFive, {1});
  dot.Transparent = 1;
  dot.ControlSize = 4;
  TCallArgs args = OnScreen(65535, 65535);
  args.Options = kGifOptionScreenTable | kGifOptionSameLook;
  const auto [e, gif] = EncodeAndDecode(FScript, args);
  ASSERT_TRUE(gif.Ok) << gif.Error;
  EXPECT_EQ(gif.Width, 65535);
}

TEST_F(GifStream, TooSmallABufferGivesANegativeCodeAndNothingPastIt) {
  AddFrame(40, 30, 8, kFive, Pattern(40, 30, 5));
  TCallArgs args = OnScreen(40, 30);
  const TEncoded whole = Encode(FScript, args);
  ASSERT_EQ(whole.Code, kGifDone);
  const int32_t size = whole.Size;
  for (int32_t capacity : {0, 1, 6, 13, 14, size / 2, size - 1}) {
    args.Capacity = capacity;
    const TEncoded e = Encode(FScript, args);
    EXPECT_EQ(e.Code, kGifErrorCapacity) << capacity;
    EXPECT_EQ(e.Size, 0) << capacity;
    EXPECT_TRUE(e.GuardIntact) << capacity;
    int32_t size = 0;
    EXPECT_EQ(EncodeIntoBlock(FScript, args, size), kGifErrorCapacity) << capacity;
    EXPECT_EQ(size, 0) << capacity;
  }
  args.Capacity = size;  // exactly enough
  const TEncoded exact = Encode(FScript, args);
  EXPECT_EQ(exact.Code, kGifDone);
  EXPECT_EQ(exact.Bytes, whole.Bytes);
  EXPECT_TRUE(exact.GuardIntact);
}

struct TErrorCase {
  const char* Name;
  int16_t Code;
  void (*Change)(TScript& script, TCallArgs& args);
};

class GifErrors : public GifStream, public testing::WithParamInterface<TErrorCase> {};

TEST_P(GifErrors, GiveTheirCodeAndNoBytes) {
  AddFrame(8, 8, 8, {0x000000, 0xFFFFFF, 0xFF0000}, Pattern(8, 8, 3));
  TCallArgs args = OnScreen(8, 8);
  GetParam().Change(FScript, args);
  const TEncoded e = Encode(FScript, args);
  EXPECT_EQ(e.Code, GetParam().Code);
  EXPECT_EQ(e.Size, 0);
  EXPECT_TRUE(e.GuardIntact);
}

INSTANTIATE_TEST_SUITE_P(
    hrefgf32, GifErrors,
    testing::Values(
        TErrorCase{"OtherCoder", kGifErrorCoder, [](TScript&, TCallArgs& a) { a.Coder = "lzw"; }},
        TErrorCase{"NoCoder", kGifErrorCoder, [](TScript&, TCallArgs& a) { a.Coder = nullptr; }},
        TErrorCase{"ScreenTooWide", kGifErrorArgument, [](TScript&, TCallArgs& a) { a.ScreenWidth = 70000; }},
        TErrorCase{"NoScreen", kGifErrorArgument, [](TScript&, TCallArgs& a) { a.ScreenHeight = 0; }},
        TErrorCase{"NineBits", kGifErrorArgument, [](TScript&, TCallArgs& a) { a.Bits = 9; }},
        TErrorCase{"UnknownOption", kGifErrorArgument, [](TScript&, TCallArgs& a) { a.Options = 4; }},
        TErrorCase{"LoopTooLarge", kGifErrorArgument, [](TScript&, TCallArgs& a) { a.LoopCount = 65536; }},
        TErrorCase{"Refused", kGifErrorCallback, [](TScript& s, TCallArgs&) { s.FrameAnswer = -100; }},
        TErrorCase{"EndedBeforeTheFirstFrame", kGifErrorCallback,
                   [](TScript& s, TCallArgs&) { s.FrameAnswer = kGifAnswerEnd; }},
        TErrorCase{"Thrown", kGifErrorInternal, [](TScript& s, TCallArgs&) { s.Throw = true; }},
        TErrorCase{"NoDib", kGifErrorDib, [](TScript& s, TCallArgs&) {
                     GlobalFree(s.Frames[0].Dib);
                     s.Frames[0].Dib = 0;
                   }},
        TErrorCase{"OffTheScreen", kGifErrorFrameValue, [](TScript& s, TCallArgs&) { s.Frames[0].Left = 1; }},
        TErrorCase{"LargerThanItsDib", kGifErrorFrameValue, [](TScript& s, TCallArgs& a) {
                     a.ScreenWidth = 9;
                     s.Frames[0].Width = 9;
                   }},
        TErrorCase{"UnknownDisposal", kGifErrorFrameValue, [](TScript& s, TCallArgs&) { s.Frames[0].Disposal = 4; }},
        TErrorCase{"OddControlBlock", kGifErrorFrameValue,
                   [](TScript& s, TCallArgs&) { s.Frames[0].ControlSize = 3; }},
        TErrorCase{"PixelBeyondTheTable", kGifErrorPixel,
                   [](TScript& s, TCallArgs&) { s.Frames[0].LastColorIndex = 1; }}),
    [](const testing::TestParamInfo<TErrorCase>& info) { return std::string(info.param.Name); });

TEST_F(GifStream, DamagedDibsAreRefused) {
  TCallArgs args = OnScreen(8, 8);
  struct TDamage {
    const char* Name;
    void (*Change)(TDibFields& f);
  };
  const TDamage damages[] = {
      {"24 bits", [](TDibFields& f) { f.BitCount = 24; }},
      {"more colours than bits", [](TDibFields& f) { f.ClrUsed = 300; }},
      {"rows cut short", [](TDibFields& f) { f.Pixels.resize(f.Pixels.size() - 1); }},
      {"no rows at all", [](TDibFields& f) { f.Pixels.clear(); }},
  };
  for (const TDamage& d : damages) {
    TDibFields f;
    f.Width = 8;
    f.Height = 8;
    f.BitCount = 8;
    f.ClrUsed = 2;
    f.Table = {Quad(0), Quad(0xFFFFFF)};
    f.Pixels.assign(64, 1);
    d.Change(f);
    TScript script;
    TFrameAnswer frame;
    frame.Dib = MakeDibBlock(f);
    frame.Width = 8;
    frame.Height = 8;
    script.Frames.push_back(frame);
    const TEncoded e = Encode(script, args);
    EXPECT_EQ(e.Code, kGifErrorDib) << d.Name;
    GlobalFree(frame.Dib);
  }
}

}  // namespace
