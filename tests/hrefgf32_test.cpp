// The GIF library, loaded as the program loads it: IDDBtoDIB's DIBs read back field by field, and
// an_wtgifstreamdib's GIFs decoded with giflib and compared with what the frames held.
#include "DibBlocks.h"
#include "Diagnostics.h"
#include "GifDecode.h"
#include "Library.h"
#include "QtGifDecode.h"
#include "hrefgf32.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Holds the DLL and its two entry points, found by name at run time as the program finds them. The
// function pointers are valid only while this object lives, since the destructor unloads the
// module they point into.
class TLibrary {
public:
  TLibrary() : FModule(LoadLibraryA("hrefgf32.dll")) {
    // The casts give the exports the signatures declared in the header. The compiler cannot check
    // them against the DLL, so a change to either side has to be made in both.
    DibFromBitmap = reinterpret_cast<THrefDibFromBitmap>(GetProcAddress(FModule, "IDDBtoDIB"));
    Stream = reinterpret_cast<THrefGifStream>(GetProcAddress(FModule, "an_wtgifstreamdib"));
  }
  ~TLibrary() { FreeLibrary(FModule); }
  THrefDibFromBitmap DibFromBitmap = nullptr;
  THrefGifStream Stream = nullptr;

private:
  HMODULE FModule;
};

// The DLL is loaded at the first call and shared by the tests of this process. It is unloaded at
// exit, so state the library keeps in itself would carry over from test to test.
TLibrary& Library() {
  static TLibrary library;
  return library;
}

// ---- IDDBtoDIB ----------------------------------------------------------------------------------

HGLOBAL DibOf(const QImage& picture, int32_t bits, HPALETTE palette = 0) {
  // CreateBitmap takes rows with no gaps between them beyond word alignment. A 32-bit format has
  // four bytes to a pixel and so no padding, which is why the picture is converted first, whatever
  // its format was.
  const QImage rows = picture.convertToFormat(QImage::Format_RGB32);
  const HBITMAP bitmap = CreateBitmap(rows.width(), rows.height(), 1, 32, rows.constBits());
  const HGLOBAL dib = Library().DibFromBitmap(bitmap, palette, bits);
  // The bitmap is only needed during the call and is deleted here. The DIB returned belongs to the
  // caller, who ends it with GlobalFree.
  DeleteObject(bitmap);
  return dib;
}

// Drops the alpha byte, which qRgb sets to 0xFF, so that a Qt colour compares equal to a table
// entry of the form 0x00RRGGBB.
uint32_t Rgb(QRgb c) { return c & 0xFFFFFFu; }

// A picture of `colors` colours in a pattern that uses all of them, with the top-left one first.
QImage FewColours(int width, int height, int colors) {
  QImage picture(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Pixel (0, 0) gives k = 0. The factors 7 and 3 make neighbours differ along both axes, so a
      // row or column out of place shows up in a comparison.
      const int k = (x * 7 + y * 3) % colors;
      // The red part alone keeps the colours apart: 37 is odd, so k * 37 % 256 differs for each k
      // below 256. Blue goes negative from k = 20 on, and qRgb keeps its low eight bits.
      picture.setPixel(x, y, qRgb(k * 37 % 256, k * 91 % 256, 255 - k * 13));
    }
  return picture;
}

// Colors must be no more than Bits can index, 16 or 256, because the test expects the table to
// hold the picture's colours unchanged and to be exactly that long.
struct TExactCase {
  int Width;
  int Height;
  int Colors;
  int Bits;
};

class ExactColours : public testing::TestWithParam<TExactCase> {};

TEST_P(ExactColours, DibHoldsThePicturesOwnColoursAndPixels) {
  const TExactCase c = GetParam();
  const QImage picture = FewColours(c.Width, c.Height, c.Colors);
  const HGLOBAL dib = DibOf(picture, c.Bits);
  ASSERT_NE(dib, 0u);
  const TDibContents d = ReadDib(dib);
  // Rows are padded to four bytes. Seven pixels of 4 bits are 28 bits, (28 + 31) / 32 * 4 = 4
  // bytes; 33 such pixels are 132 bits and take 20 bytes.
  const uint32_t stride = (c.Width * c.Bits + 31) / 32 * 4;
  EXPECT_EQ(d.Header.biSize, 40u);
  EXPECT_EQ(d.Header.biWidth, c.Width);
  EXPECT_EQ(d.Header.biHeight, c.Height);
  EXPECT_EQ(d.Header.biBitCount, c.Bits);
  EXPECT_EQ(d.Header.biClrUsed, static_cast<uint32_t>(c.Colors));
  EXPECT_EQ(d.Header.biSizeImage, stride * c.Height);
  EXPECT_EQ(d.BlockSize, 40 + 4 * d.Header.biClrUsed + d.Header.biSizeImage) << "packed: nothing between or after";
  // Stops the test here if the count is wrong, because the loop below reads Indexes without a
  // bounds check.
  ASSERT_EQ(d.Indexes.size(), static_cast<size_t>(c.Width * c.Height));
  EXPECT_EQ(d.Colors.front(), Rgb(picture.pixel(0, 0))) << "first colour met comes first";
  for (int y = 0; y < c.Height; ++y)
    for (int x = 0; x < c.Width; ++x)
      ASSERT_EQ(d.Colors.at(d.Indexes[y * c.Width + x]), Rgb(picture.pixel(x, y))) << x << "," << y;
  GlobalFree(dib);
}

// The 16 and 256 colour cases fill their tables to the last entry. The odd widths leave padding at
// the end of a row, such as 4 spare bits for seven pixels of 4 bits, and 1 by 1 is the smallest
// picture.
INSTANTIATE_TEST_SUITE_P(IDDBtoDIB, ExactColours,
                         testing::Values(TExactCase{7, 5, 5, 8}, TExactCase{7, 5, 5, 4}, TExactCase{1, 1, 1, 8},
                                         TExactCase{33, 9, 16, 4}, TExactCase{8, 3, 2, 4},
                                         TExactCase{61, 40, 256, 8}, TExactCase{403, 403, 11, 8}));

// Depths that bitmaps do use, such as 1 and 24, are refused just like impossible ones. The picture
// has two colours, so the number of colours cannot be the reason for a refusal.
TEST(IDDBtoDIB, OnlyFourOrEightBits) {
  for (int32_t bits : {0, 1, 2, 16, 24, 32, -8}) {
    const HGLOBAL dib = DibOf(FewColours(4, 4, 2), bits);
    EXPECT_EQ(dib, 0u) << bits;
    GlobalFree(dib);
  }
}

TEST(IDDBtoDIB, NoBitmapNoDibAndNothingLeftOpen) {
  // Both counts are taken before the two failing calls and the successful one and compared after
  // all three, so a device context or block left behind on either path changes a total.
  const int32_t contexts = OpenDeviceContexts();
  const int32_t blocks = LiveGlobalBlocks();
  EXPECT_EQ(Library().DibFromBitmap(0, 0, 8), 0u);
  EXPECT_EQ(Library().DibFromBitmap(0x7777, 0, 8), 0u);
  const HBITMAP bitmap = CreateBitmap(2, 2, 1, 32, nullptr);
  const HGLOBAL dib = Library().DibFromBitmap(bitmap, 0, 8);
  EXPECT_NE(dib, 0u);
  GlobalFree(dib);
  DeleteObject(bitmap);
  EXPECT_EQ(OpenDeviceContexts(), contexts);
  EXPECT_EQ(LiveGlobalBlocks(), blocks);
}

TEST(IDDBtoDIB, GivenPaletteBecomesTheTable) {
  const std::vector<PALETTEENTRY> entries = {{0, 0, 0, 0}, {250, 0, 0, 0}, {0, 0, 250, 0}};
  // LOGPALETTE declares a single entry, so the room is worked out from where the entries begin:
  // that offset and three entries of sizeof(PALETTEENTRY) each.
  std::vector<unsigned char> block(offsetof(LOGPALETTE, palPalEntry) + sizeof(PALETTEENTRY) * entries.size());
  auto* lp = reinterpret_cast<LOGPALETTE*>(block.data());
  lp->palVersion = kPaletteVersion;
  lp->palNumEntries = 3;
  std::memcpy(block.data() + offsetof(LOGPALETTE, palPalEntry), entries.data(), sizeof(PALETTEENTRY) * 3);
  const HPALETTE palette = CreatePalette(lp);
  QImage picture(3, 1, QImage::Format_RGB32);
  // The squared distance to red (250, 0, 0) is 2500 + 100 + 100 = 2700, against 40200 to black.
  // None of the three pixels equals its entry exactly except by nearness, so an exact lookup would
  // not pass.
  picture.setPixel(0, 0, qRgb(200, 10, 10));  // nearest: red
  picture.setPixel(1, 0, qRgb(5, 5, 5));      // black
  picture.setPixel(2, 0, qRgb(20, 20, 255));  // blue
  const HGLOBAL dib = DibOf(picture, 4, palette);
  const TDibContents d = ReadDib(dib);
  // The table keeps the palette's order, not the order in which the picture's colours are met.
  // That order would have put red first, as the first pixel is red.
  EXPECT_EQ(d.Colors, (std::vector<uint32_t>{0x000000, 0xFA0000, 0x0000FA}));
  EXPECT_EQ(d.Indexes, (std::vector<uint8_t>{1, 0, 2}));
  GlobalFree(dib);
  // A palette larger than the bits allow is not used: the picture's own colours are.
  const HGLOBAL own = DibOf(picture, 8, 0);
  EXPECT_EQ(ReadDib(own).Colors.size(), 3u);
  GlobalFree(own);
  DeleteObject(palette);
}

// Sixteen tight groups of colours, 300 colours in all: a cut to sixteen entries must find every
// group and stand for it with a colour from its middle.
TEST(IDDBtoDIB, MedianCutFindsEveryGroupOfColours) {
  std::vector<QRgb> centres;
  // Each channel of a centre lies between 18 and 237, so the small offsets added below cannot
  // leave 0 to 255. The red values of any two centres are at least nine apart, which keeps the
  // groups separate.
  for (int i = 0; i < 16; ++i) centres.push_back(qRgb((i * 67 + 20) % 220 + 18, (i * 151) % 220 + 18, (i * 29 + 90) % 220 + 18));
  QImage picture(60, 50, QImage::Format_RGB32);
  std::set<QRgb> distinct;
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 60; ++x) {
      const int k = (x + 60 * y) % 16;
      const int d = (x * 5 + y * 3) % 5 - 2;  // -2..2 around the centre
      // Red and green move in opposite directions and blue on its own, so a group spreads over
      // several channels but stays within two of its centre in each.
      const QRgb c = qRgb(qRed(centres[k]) + d, qGreen(centres[k]) - d, qBlue(centres[k]) + (y % 3 - 1));
      picture.setPixel(x, y, c);
      distinct.insert(c);
    }
  // With sixteen colours or fewer the library could copy them as they are, and the cut would not
  // be tested.
  ASSERT_GT(distinct.size(), 16u);
  const HGLOBAL dib = DibOf(picture, 4);
  const TDibContents d = ReadDib(dib);
  ASSERT_EQ(d.Colors.size(), 16u);
  std::set<int> found;
  for (uint32_t entry : d.Colors) {
    for (int k = 0; k < 16; ++k) {
      const int dr = int((entry >> 16) & 0xFF) - qRed(centres[k]);
      const int dg = int((entry >> 8) & 0xFF) - qGreen(centres[k]);
      const int db = int(entry & 0xFF) - qBlue(centres[k]);
      // An entry within two of one centre in red cannot be within two of another, as their reds
      // are at least nine apart. One entry therefore counts for one group at most, and sixteen
      // groups found by sixteen entries means one each.
      if (std::abs(dr) <= 2 && std::abs(dg) <= 2 && std::abs(db) <= 2) found.insert(k);
    }
  }
  EXPECT_EQ(found.size(), 16u);
  GlobalFree(dib);
}

// A smooth picture of 4096 colours: each pixel takes its nearest entry, and the entries are
// spread well enough that no pixel is far from its colour.
TEST(IDDBtoDIB, MedianCutOfASmoothPictureStaysClose) {
  QImage picture(64, 64, QImage::Format_RGB32);
  // Red and green step by 4 and blue by 2 for each pixel, up to 252. Red alone tells x and green
  // alone tells y, so all 4096 colours are different.
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) picture.setPixel(x, y, qRgb(x * 4, y * 4, (x + y) * 2));
  const HGLOBAL dib = DibOf(picture, 8);
  const TDibContents d = ReadDib(dib);
  ASSERT_EQ(d.Colors.size(), 256u);
  double total = 0;
  int worst = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const uint32_t want = Rgb(picture.pixel(x, y));
      // Squared distance over the three channels with equal weights. This has to be the measure
      // the library chooses by, or the check for the nearest entry below would fail on sound
      // pictures.
      const auto distance = [want](uint32_t e) {
        int sum = 0;
        for (int s : {16, 8, 0}) {
          const int dd = int((e >> s) & 0xFF) - int((want >> s) & 0xFF);
          sum += dd * dd;
        }
        return sum;
      };
      const uint32_t got = d.Colors[d.Indexes[y * 64 + x]];
      int best = distance(got);
      // Distances are compared rather than indexes, so where two entries are equally near, either
      // one passes.
      for (uint32_t e : d.Colors) ASSERT_GE(distance(e), best) << "not the nearest entry at " << x << "," << y;
      total += best;
      worst = std::max(worst, best);
    }
  // A table of 256 can do no better than 50 here: sixteen colours to an entry, four by four.
  EXPECT_LT(total / 4096, 60.0) << "mean squared distance";
  // In an ideal block of four by four the corner pixel is 6 away from the middle in each channel,
  // 36 + 36 + 36 = 108. The limit leaves room for blocks of less even shape while still catching a
  // pixel given a far colour.
  EXPECT_LT(worst, 400) << "largest squared distance";
  GlobalFree(dib);
}

// ---- an_wtgifstreamdib --------------------------------------------------------------------------

struct TFrameAnswer {
  HGLOBAL Dib = 0;
  uint16_t Left = 0, Top = 0, Width = 0, Height = 0;
  uint8_t Disposal = 0, Interlace = 0, UserInput = 0, ControlSize = 0, OwnTable = 0, Transparent = 0;
  uint8_t TransparentIndex = 0;
  uint8_t Sorted = 0;
  uint16_t Delay = 0;
  int LastColorIndex = -1;  // -1: leave the library's default
};

// Reaches ScriptCallback through the library's user pointer. Calls and NextComment carry on from
// one Encode to the next, so a script with comments is good for one run, and Calls must be cleared
// before a second run's calls are compared.
struct TScript {
  std::vector<TFrameAnswer> Frames;
  std::vector<std::string> Comments;
  size_t NextComment = 0;
  std::vector<std::pair<int, int>> Calls;  // frame, request
  int16_t FrameAnswer = 1;
  bool Throw = false;
  bool FillCommentBuffer = false;  // write the whole buffer, with no NUL
};

// Plays the program's side of the conversation. A request of zero or more reports progress in
// percent and needs only a positive answer; a negative request asks for the values of a frame,
// with or without a comment.
int16_t ScriptCallback(uint32_t* dib, uint16_t* left, uint16_t* top, uint16_t* width, uint16_t* height,
                       uint8_t* disposal, uint8_t* interlace, uint8_t* userInput, uint8_t* lastColorIndex,
                       uint8_t* sortedTable, uint8_t* controlSize, uint8_t* ownTable, uint8_t* transparent, uint16_t* delay,
                       uint8_t* transparentIndex, char* comment, int16_t frame, int16_t request, void* user) {
  auto* s = static_cast<TScript*>(user);
  // Recorded before anything can throw or refuse, so the list also holds the call that ended the
  // run.
  s->Calls.emplace_back(frame, request);
  // Comes before the kind of request is looked at, so the very first progress call already throws,
  // and the library has to turn that into a code before any frame was given.
  if (s->Throw) throw std::runtime_error("thrown in the callback");
  if (request >= 0) return 1;
  if (s->FrameAnswer < 0) return s->FrameAnswer;
  if (frame < 0 || frame >= static_cast<int>(s->Frames.size())) return -100;
  const TFrameAnswer& f = s->Frames[frame];
  *dib = f.Dib;
  *left = f.Left;
  *top = f.Top;
  *width = f.Width;
  *height = f.Height;
  *disposal = f.Disposal;
  *interlace = f.Interlace;
  *userInput = f.UserInput;
  // Left alone unless the script sets it, because the library has put its own default there;
  // writing a fixed value would limit the pixels in every test.
  if (f.LastColorIndex >= 0) *lastColorIndex = static_cast<uint8_t>(f.LastColorIndex);
  *sortedTable = f.Sorted;
  *controlSize = f.ControlSize;
  *ownTable = f.OwnTable;
  *transparent = f.Transparent;
  *delay = f.Delay;
  *transparentIndex = f.TransparentIndex;
  if (request == kGifRequestFrameAndComment) {
    if (s->FillCommentBuffer) {
      std::memset(comment, 'c', kGifCommentBufferSize);
    } else {
      // Comments are handed out one to a query, in order. at() throws if the library asks for more
      // than it was told there are.
      const std::string& text = s->Comments.at(s->NextComment);
      // The extra byte copies the terminating NUL. The text and its NUL must fit in
      // kGifCommentBufferSize, which is not checked here.
      std::memcpy(comment, text.c_str(), text.size() + 1);
    }
    ++s->NextComment;
  }
  return 1;
}

struct TCallArgs {
  int32_t ScreenWidth = 0;
  int32_t ScreenHeight = 0;
  uint16_t Background = 0;
  uint16_t Bits = 8;
  int32_t LoopCount = 0;
  int32_t Options = kGifOptionScreenTable;
  const char* Coder = "unilzw";
  int32_t Capacity = 1 << 20;
};

// Bytes is filled only when the code is not negative and Size lies within the capacity, so a
// failed call leaves it empty, as does a size that makes no sense.
struct TEncoded {
  int16_t Code = 0;
  int32_t Size = 0;
  std::vector<uint8_t> Bytes;
  bool GuardIntact = true;
};

// Calls the library with a buffer of exactly the capacity, followed by guard bytes it must not touch.
TEncoded Encode(TScript& script, const TCallArgs& a) {
  constexpr int kGuard = 256;
  std::vector<uint8_t> buffer(static_cast<size_t>(a.Capacity) + kGuard, 0xCD);
  TEncoded e;
  e.Size = a.Capacity;
  // The library is given the number of the last frame, not the count: one frame is 0 and three are
  // 2. The number of comments, in contrast, is passed as a plain count.
  e.Code = Library().Stream(buffer.data(), &e.Size, static_cast<int16_t>(script.Frames.size() - 1), a.ScreenWidth,
                            a.ScreenHeight, a.Background, a.Bits, static_cast<int32_t>(script.Comments.size()),
                            a.LoopCount, ScriptCallback, &script, a.Coder, a.Options);
  // The flag stays false once a byte differs, so a write anywhere in the 256 bytes after the
  // capacity is caught, even if those nearest the end are untouched.
  for (int i = 0; i < kGuard; ++i) e.GuardIntact = e.GuardIntact && buffer[a.Capacity + i] == 0xCD;
  if (e.Code >= 0 && e.Size >= 0 && e.Size <= a.Capacity) e.Bytes.assign(buffer.begin(), buffer.begin() + e.Size);
  return e;
}

// Indexes below `colors`, row by row from the top. The seed shifts the pattern, so that frames of
// one test do not hold the same values.
std::vector<uint8_t> Pattern(int width, int height, int colors, int seed = 0) {
  std::vector<uint8_t> p;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) p.push_back(static_cast<uint8_t>((x * 3 + y * 5 + seed) % colors));
  return p;
}

// The table is read without a bounds check, so each index must be below its size.
std::vector<uint32_t> ColoursOf(const std::vector<uint8_t>& indexes, const std::vector<uint32_t>& table) {
  std::vector<uint32_t> rgb;
  for (uint8_t i : indexes) rgb.push_back(table[i]);
  return rgb;
}

// Owns the DIBs in FScript.Frames and frees them at the end. A test that frees one itself must
// also clear the list or set the handle to 0, or it would be freed twice.
class GifStream : public testing::Test {
protected:
  // The room for eight frames is also the limit: a ninth would move the vector and leave earlier
  // references dangling. Clearing the list keeps the room.
  GifStream() { FScript.Frames.reserve(8); }  // references from AddFrame stay good
  ~GifStream() override {
    for (TFrameAnswer& f : FScript.Frames) GlobalFree(f.Dib);
  }
  TFrameAnswer& AddFrame(int width, int height, uint16_t bits, const std::vector<uint32_t>& colors,
                       const std::vector<uint8_t>& indexes, bool topDown = false) {
    TFrameAnswer f;
    f.Dib = MakeIndexedDib(width, height, bits, colors, indexes, topDown);
    // By default the frame covers its whole DIB at the screen's corner. The tests that need a part
    // of it, or another place, change the returned reference before encoding.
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
  TCallArgs args;
  args.ScreenWidth = 20;
  args.ScreenHeight = 10;
  args.Background = 4;
  const TEncoded e = Encode(FScript, args);
  ASSERT_EQ(e.Code, kGifDone);
  const TDecodedGif gif = DecodeGif(e.Bytes.data(), e.Bytes.size());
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
  // The script has no comments, so it can run again. Its calls have been compared already, and
  // those added by this run do no harm.
  const TEncoded sorted = Encode(FScript, args);
  EXPECT_TRUE(DecodeGif(sorted.Bytes.data(), sorted.Bytes.size()).ScreenTableSorted);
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
  // The 8-bit case uses 200 colours, fewer than the depth allows, so that the table is not full
  // and its length is no power of two.
  const int colors = c.Bits == 1 ? 2 : (c.Bits == 4 ? 16 : 200);
  std::vector<uint32_t> table;
  // The largest value, for i = 199, is still below 0x1000000, so the entries grow steadily and
  // none repeats. Two mixed-up indexes therefore always show as different colours.
  for (int i = 0; i < colors; ++i) table.push_back(static_cast<uint32_t>(i * 0x010305 + 0x0A0000) & 0xFFFFFF);
  const std::vector<uint8_t> pixels = Pattern(c.Width, c.Height, colors, 3);
  TFrameAnswer& f = AddFrame(c.Width, c.Height, c.Bits, table, pixels, c.TopDown);
  f.Interlace = c.Interlace;
  TCallArgs args;
  args.ScreenWidth = c.Width;
  args.ScreenHeight = c.Height;
  args.Bits = c.Bits;
  const TEncoded e = Encode(FScript, args);
  ASSERT_EQ(e.Code, kGifDone);
  const TDecodedGif gif = DecodeGif(e.Bytes.data(), e.Bytes.size());
  ASSERT_TRUE(gif.Ok) << gif.Error;
  ASSERT_EQ(gif.Frames.size(), 1u);
  EXPECT_EQ(gif.Frames[0].Interlaced, c.Interlace);
  EXPECT_EQ(gif.ColorResolution, c.Bits);
  EXPECT_EQ(gif.Frames[0].Rgb, ColoursOf(pixels, table));
  // Qt's reader, which undoes the interlace on its own, sees the same picture.
  const TQtGif qt = DecodeWithQt(e.Bytes.data(), e.Bytes.size());
  ASSERT_TRUE(qt.Ok);
  ASSERT_EQ(qt.Frames[0].size(), QSize(c.Width, c.Height));
  // The picture is checked a second time by a separate reader, so a mistake that giflib and the
  // library's interlace order have in common would not go unseen.
  for (int y = 0; y < c.Height; ++y)
    for (int x = 0; x < c.Width; ++x)
      ASSERT_EQ(Rgb(qt.Frames[0].pixel(x, y)), table[pixels[y * c.Width + x]]) << x << "," << y;
}

// The widths need padding in the DIB: 403 bytes become 404 and 9 pixels of 4 bits take 8 bytes.
// The interlaced picture of one row leaves the later interlace passes empty.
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
    // Each depth starts with no frames. The blocks are freed first because clearing the list would
    // lose their handles.
    for (TFrameAnswer& f : FScript.Frames) GlobalFree(f.Dib);
    FScript.Frames.clear();
    const int colors = 1 << bits;
    std::vector<uint32_t> table;
    for (int i = 0; i < colors; ++i) table.push_back(static_cast<uint32_t>(i * 0x0F0703) & 0xFFFFFF);
    std::vector<uint8_t> pixels;
    uint32_t seed = 12345;
    // A fixed seed makes the same pixels on every run, so a failure can be repeated. The shift
    // drops the low bits, which in a generator of this kind repeat after a short cycle.
    const auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    while (pixels.size() < 300 * 300) {
      const uint32_t kind = next() % 256;
      const uint8_t value = static_cast<uint8_t>(next() % colors);
      // One draw in 256 gives a run of 5000 to 9999 pixels, 63 in 256 give 1 to 40, and the rest a
      // single pixel. The noise fills the table and the long runs then meet it at any stage.
      const size_t length = kind == 0 ? 5000 + next() % 5000 : kind < 64 ? 1 + next() % 40 : 1;
      pixels.insert(pixels.end(), length, value);
    }
    // The last run may go past the end of the picture, so the surplus is cut to leave exactly
    // 90000 pixels.
    pixels.resize(300 * 300);
    AddFrame(300, 300, bits, table, pixels);
    TCallArgs args;
    args.ScreenWidth = 300;
    args.ScreenHeight = 300;
    args.Bits = bits;
    args.Capacity = 1 << 22;
    const TEncoded e = Encode(FScript, args);
    ASSERT_EQ(e.Code, kGifDone);
    const TDecodedGif gif = DecodeGif(e.Bytes.data(), e.Bytes.size());
    ASSERT_TRUE(gif.Ok) << gif.Error;
    // Indexes are compared instead of colours, so the result does not depend on the table.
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
  // 18 + 12 = 30 and 14 + 6 = 20, so the frame ends exactly at the screen's lower right corner,
  // the farthest place still allowed.
  third.Top = 14;
  third.ControlSize = 4;
  third.Disposal = 3;
  third.Delay = 120;
  third.Interlace = 1;
  third.UserInput = 1;
  TCallArgs args;
  args.ScreenWidth = 30;
  args.ScreenHeight = 20;
  args.LoopCount = 0;
  const TEncoded e = Encode(FScript, args);
  ASSERT_EQ(e.Code, kGifDone);
  const TDecodedGif gif = DecodeGif(e.Bytes.data(), e.Bytes.size());
  ASSERT_TRUE(gif.Ok) << gif.Error;
  EXPECT_EQ(gif.LoopCount, 0) << "repeats for ever";
  ASSERT_EQ(gif.Frames.size(), 3u);
  struct TWant {
    int Left, Top, Width, Height, Delay, Disposal, Transparent;
    bool OwnTable, Interlaced, Wait;
  };
  // The expected values in the order of TWant's fields. A Transparent of -1 stands for a frame
  // with no transparent colour.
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
  // Takes 12 pixels from each row of 16. Reading the DIB with the frame's width as its row length
  // would shift each row after the first.
  for (int y = 0; y < 6; ++y) part.insert(part.end(), full.begin() + y * 16, full.begin() + y * 16 + 12);
  EXPECT_EQ(gif.Frames[2].Rgb, ColoursOf(part, kFive));
  // Progress after each frame is its share in whole percent, rounded down: 100 / 3 = 33, 200 / 3 =
  // 66, then 100.
  EXPECT_EQ(FScript.Calls, (std::vector<std::pair<int, int>>{{0, 0},
                                                              {0, kGifRequestFrame},
                                                              {0, 33},
                                                              {1, kGifRequestFrame},
                                                              {1, 66},
                                                              {2, kGifRequestFrame},
                                                              {2, 100}}));

  // Qt's reader shows three frames with the same delays, looping for ever; the second frame's
  // transparent pixels let the first show through.
  const TQtGif qt = DecodeWithQt(e.Bytes.data(), e.Bytes.size());
  ASSERT_EQ(qt.Frames.size(), 3u);
  // GIF counts delays in hundredths of a second and Qt in milliseconds, so 7 becomes 70. Qt's -1
  // for the loop count means for ever, where the file holds 0.
  EXPECT_EQ(qt.Delays, (std::vector<int>{500, 70, 1200}));
  EXPECT_EQ(qt.LoopCount, -1);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 10; ++x) {
      const uint8_t index = b[y * 10 + x];
      // At x = 2, y = 0 the index is (6 + 1) % 4 = 3, transparent, so the first frame shows at (7,
      // 7): its index there is (21 + 35) % 5 = 1, red. This relies on the first frame's disposal
      // of 1, which leaves it in place.
      const uint32_t shown = index == 3 ? kFive[a[(y + 7) * 30 + x + 5]] : other[index];
      ASSERT_EQ(Rgb(qt.Frames[1].pixel(x + 5, y + 7)), shown) << x << "," << y;
    }

  // The same frames repeated three times: only the loop block changes.
  FScript.Calls.clear();
  args.LoopCount = 3;
  const TEncoded thrice = Encode(FScript, args);
  ASSERT_EQ(thrice.Code, kGifDone);
  EXPECT_EQ(DecodeGif(thrice.Bytes.data(), thrice.Bytes.size()).LoopCount, 3);
  EXPECT_EQ(DecodeWithQt(thrice.Bytes.data(), thrice.Bytes.size()).LoopCount, 3);
}

TEST_F(GifStream, CommentsComeBeforeTheFirstFrame) {
  AddFrame(4, 4, 8, kFive, Pattern(4, 4, 5));
  // A data block of the format holds at most 255 bytes, so 300 need two, 255 and 45, which the
  // reader must join again.
  const std::string longText(300, 'L');  // more than one block of the format
  FScript.Comments = {"first\r\n", "", longText};
  TCallArgs args;
  args.ScreenWidth = 4;
  args.ScreenHeight = 4;
  const TEncoded e = Encode(FScript, args);
  ASSERT_EQ(e.Code, kGifDone);
  const TDecodedGif gif = DecodeGif(e.Bytes.data(), e.Bytes.size());
  ASSERT_TRUE(gif.Ok) << gif.Error;
  EXPECT_EQ(gif.Comments, (std::vector<std::string>{"first\r\n", longText})) << "an empty comment makes no block";
  // The first frame is asked for once for each comment and not again without one, so its values
  // arrive three times. The empty comment still uses up a query although it leaves nothing in the
  // file.
  EXPECT_EQ(FScript.Calls, (std::vector<std::pair<int, int>>{{0, 0},
                                                              {0, kGifRequestFrameAndComment},
                                                              {0, kGifRequestFrameAndComment},
                                                              {0, kGifRequestFrameAndComment},
                                                              {0, 100}}));
}

TEST_F(GifStream, CommentBufferIsNeverReadPastItsEnd) {
  AddFrame(4, 4, 8, kFive, Pattern(4, 4, 5));
  // The length of this list sets how many comments are announced, here one. Its text is not used,
  // as FillCommentBuffer writes the buffer instead.
  FScript.Comments = {""};
  FScript.FillCommentBuffer = true;  // every byte written, no NUL
  TCallArgs args;
  args.ScreenWidth = 4;
  args.ScreenHeight = 4;
  const TEncoded e = Encode(FScript, args);
  ASSERT_EQ(e.Code, kGifDone);
  const TDecodedGif gif = DecodeGif(e.Bytes.data(), e.Bytes.size());
  ASSERT_EQ(gif.Comments.size(), 1u);
  // The last byte of the buffer is kept for the terminator, so one character fewer than its size
  // is what can be taken as text.
  EXPECT_EQ(gif.Comments[0], std::string(kGifCommentBufferSize - 1, 'c'));
}

TEST_F(GifStream, BackgroundOutsideTheTableIsWrittenAsZero) {
  AddFrame(4, 4, 8, kFive, Pattern(4, 4, 5));
  TCallArgs args;
  args.ScreenWidth = 4;
  args.ScreenHeight = 4;
  args.Background = 0xFFFF;  // what a missing palette gives
  const TEncoded e = Encode(FScript, args);
  ASSERT_EQ(e.Code, kGifDone);
  EXPECT_EQ(DecodeGif(e.Bytes.data(), e.Bytes.size()).Background, 0);
}

TEST_F(GifStream, WithoutTheScreenTableEveryFrameCarriesItsOwn) {
  AddFrame(4, 4, 8, kFive, Pattern(4, 4, 5));
  TCallArgs args;
  args.ScreenWidth = 4;
  args.ScreenHeight = 4;
  args.Options = 0;
  const TEncoded e = Encode(FScript, args);
  ASSERT_EQ(e.Code, kGifDone);
  const TDecodedGif gif = DecodeGif(e.Bytes.data(), e.Bytes.size());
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
// background, which viewers paint differently.
TEST_F(GifStream, SameLookDrawsTransparentPixelsInTheColourShownWhereThatIsKnown) {
  const std::vector<uint32_t> table = {0x102030, 0xFF0000, 0x000000};  // entry 2: transparent
  std::vector<uint8_t> mixed(32 * 16);
  // Two pixels in three are transparent and the third has index 0, so the frame is a real mixture
  // until the transparent ones are replaced.
  for (size_t i = 0; i < mixed.size(); ++i) mixed[i] = i % 3 == 0 ? 0 : 2;  // colour 0 or transparent
  struct TCase {
    const char* Name;
    uint8_t Disposal;     // of the frame before the mixed one
    bool RedBetween;      // a red frame restored afterwards comes in between
    bool Resolved;        // the mixed frame is written without transparent pixels
  };
  for (const TCase& c : {TCase{"LeftInPlace", 1, false, true}, TCase{"Cleared", 2, false, false},
                         TCase{"Restored", 3, true, true}}) {
    SCOPED_TRACE(c.Name);
    for (TFrameAnswer& f : FScript.Frames) GlobalFree(f.Dib);
    FScript.Frames.clear();
    TFrameAnswer& base = AddFrame(32, 16, 8, table, std::vector<uint8_t>(32 * 16, 0));
    base.ControlSize = 4;
    // With a red frame in between, the disposal under test belongs to that frame, and the base
    // must stay in place to have something to be restored.
    base.Disposal = c.RedBetween ? 1 : c.Disposal;
    if (c.RedBetween) {
      TFrameAnswer& red = AddFrame(32, 16, 8, table, std::vector<uint8_t>(32 * 16, 1));
      red.ControlSize = 4;
      red.Disposal = c.Disposal;
    }
    TFrameAnswer& last = AddFrame(32, 16, 8, table, mixed);
    last.ControlSize = 4;
    last.Transparent = 1;
    last.TransparentIndex = 2;
    TCallArgs args;
    args.ScreenWidth = 32;
    args.ScreenHeight = 16;
    const TEncoded plain = Encode(FScript, args);
    args.Options = kGifOptionScreenTable | kGifOptionSameLook;
    const TEncoded same = Encode(FScript, args);
    ASSERT_EQ(plain.Code, kGifDone);
    ASSERT_EQ(same.Code, kGifDone);
    EXPECT_TRUE(same.GuardIntact);
    const TDecodedGif a = DecodeGif(plain.Bytes.data(), plain.Bytes.size());
    const TDecodedGif b = DecodeGif(same.Bytes.data(), same.Bytes.size());
    ASSERT_TRUE(a.Ok && b.Ok);
    EXPECT_EQ(a.Frames.back().Indexes, mixed) << "without the option every pixel is as given";
    if (c.Resolved) {
      // The base frame is index 0 throughout, so resolving turns the mixture into one plain
      // colour, which also packs smaller. In the Restored case a 1 here would mean the red frame
      // was taken for what the screen shows.
      EXPECT_EQ(b.Frames.back().Indexes, std::vector<uint8_t>(32 * 16, 0)) << "the colour shown below";
      EXPECT_LT(same.Bytes.size(), plain.Bytes.size());
    } else {
      EXPECT_EQ(b.Frames.back().Indexes, mixed) << "the screen was not known";
      // Where the screen is not known the option must change nothing, not even another byte of the
      // file.
      EXPECT_EQ(same.Bytes, plain.Bytes);
    }
  }
}

TEST_F(GifStream, SameLookKeepsNoPictureOfAScreenMuchLargerThanItsFrames) {
  // A picture of this screen would take 17 GB; the call must not be refused, nor take it.
  TFrameAnswer& dot = AddFrame(1, 1, 8, kFive, {1});
  // The transparent index stays 0 while the single pixel is 1. The frame has a transparent colour,
  // which is what the option acts on, but its pixel is opaque.
  dot.Transparent = 1;
  dot.ControlSize = 4;
  TCallArgs args;
  args.ScreenWidth = 65535;
  args.ScreenHeight = 65535;
  args.Options = kGifOptionScreenTable | kGifOptionSameLook;
  const TEncoded e = Encode(FScript, args);
  ASSERT_EQ(e.Code, kGifDone);
  const TDecodedGif gif = DecodeGif(e.Bytes.data(), e.Bytes.size());
  ASSERT_TRUE(gif.Ok) << gif.Error;
  EXPECT_EQ(gif.Width, 65535);
}

TEST_F(GifStream, TooSmallABufferGivesANegativeCodeAndNothingPastIt) {
  AddFrame(40, 30, 8, kFive, Pattern(40, 30, 5));
  TCallArgs args;
  args.ScreenWidth = 40;
  args.ScreenHeight = 30;
  const TEncoded whole = Encode(FScript, args);
  ASSERT_EQ(whole.Code, kGifDone);
  const int32_t size = whole.Size;
  // The sizes end the buffer at different stages: the signature is 6 bytes and the screen
  // descriptor brings it to 13. At size - 1 only the closing byte is missing, and even then no
  // partial file may be reported.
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
  // The limit itself must be accepted: the same bytes as with ample room, and no spare byte asked
  // for.
  args.Capacity = size;  // exactly enough
  const TEncoded exact = Encode(FScript, args);
  EXPECT_EQ(exact.Code, kGifDone);
  EXPECT_EQ(exact.Bytes, whole.Bytes);
  EXPECT_TRUE(exact.GuardIntact);
}

// Name becomes part of the test's name, so it may hold only letters and digits and must differ
// from case to case. Change is a plain function pointer, so the lambdas cannot capture.
struct TErrorCase {
  const char* Name;
  int16_t Code;
  void (*Change)(TScript& script, TCallArgs& args);
};

class GifErrors : public GifStream, public testing::WithParamInterface<TErrorCase> {};

TEST_P(GifErrors, GiveTheirCodeAndNoBytes) {
  AddFrame(8, 8, 8, {0x000000, 0xFFFFFF, 0xFF0000}, Pattern(8, 8, 3));
  TCallArgs args;
  args.ScreenWidth = 8;
  args.ScreenHeight = 8;
  // Applied last, to a call that is otherwise valid, so the one change is the only reason for the
  // code that comes back.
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
        TErrorCase{"Thrown", kGifErrorInternal, [](TScript& s, TCallArgs&) { s.Throw = true; }},
        TErrorCase{"NoDib", kGifErrorDib, [](TScript& s, TCallArgs&) {
                     GlobalFree(s.Frames[0].Dib);
                     // Set to 0 after freeing, both to give the library a missing DIB and because
                     // the fixture frees this handle again at the end.
                     s.Frames[0].Dib = 0;
                   }},
        TErrorCase{"OffTheScreen", kGifErrorFrameValue, [](TScript& s, TCallArgs&) { s.Frames[0].Left = 1; }},
        TErrorCase{"LargerThanItsDib", kGifErrorFrameValue, [](TScript& s, TCallArgs& a) {
                     // The screen is widened along with the frame. Otherwise 9 pixels would not
                     // fit its 8, and the same code would come from that rule instead of the DIB's
                     // width.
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
  TCallArgs args;
  args.ScreenWidth = 8;
  args.ScreenHeight = 8;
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
    // Starts each time from a sound DIB: 8 rows of 8 bytes make the 64 pixels, and the index 1 is
    // within the table of two. Only the damage applied afterwards can be what is refused.
    TDibFields f;
    f.Width = 8;
    f.Height = 8;
    f.BitCount = 8;
    f.ClrUsed = 2;
    f.Table = {Quad(0), Quad(0xFFFFFF)};
    f.Pixels.assign(64, 1);
    d.Change(f);
    // A script of its own, so that one damaged DIB does not stay for the next. The fixture does
    // not know of its frame, which is why the block is freed by hand below.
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
