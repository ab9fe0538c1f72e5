// IDDBtoDIB, in the GIF library loaded as the program loads it: the DIBs it makes from bitmaps read
// back field by field, for pictures of few colours, for a given palette and for a median cut.
#include "DibBlocks.h"
#include "GifLibraryCalls.h"
#include "hrefgf32.h"
#ifndef _WIN32
#include "Diagnostics.h"  // our stand-ins' counts of live objects (Linux, the page); Windows has none to ask
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <type_traits>
#include <vector>

namespace {

// An opaque pixel 0xFFRRGGBB; each part taken modulo 256.
constexpr uint32_t Opaque(int red, int green, int blue) {
  return 0xFF000000u | (uint32_t(red & 0xFF) << 16) | (uint32_t(green & 0xFF) << 8) | uint32_t(blue & 0xFF);
}
int RedOf(uint32_t c) { return int((c >> 16) & 0xFF); }
int GreenOf(uint32_t c) { return int((c >> 8) & 0xFF); }
int BlueOf(uint32_t c) { return int(c & 0xFF); }

// A picture as a 32-bit bitmap holds it: rows top-down with no padding, a pixel 0xFFRRGGBB.
struct TPicture {
  TPicture(int width, int height) : Width(width), Height(height), Pixels(size_t(width) * height) {}
  uint32_t Pixel(int x, int y) const { return Pixels[size_t(y) * Width + x]; }
  void SetPixel(int x, int y, uint32_t c) { Pixels[size_t(y) * Width + x] = c; }
  int Width;
  int Height;
  std::vector<uint32_t> Pixels;
};

HGLOBAL DibOf(const TPicture& picture, int32_t bits, HPALETTE palette = 0) {
  const HBITMAP bitmap = CreateBitmap(picture.Width, picture.Height, 1, 32, picture.Pixels.data());
  const HGLOBAL dib = Library().DibFromBitmap(bitmap, palette, bits);
  DeleteObject(bitmap);
  return dib;
}

// A handle that no object has: on Linux a number, on Windows a pointer.
template <class THandle>
THandle NoSuchHandle() {
  if constexpr (std::is_pointer_v<THandle>)
    return reinterpret_cast<THandle>(uintptr_t{0x7777});
  else
    return THandle{0x7777};
}

// A picture of `colors` colours in a pattern that uses all of them, with the top-left one first.
TPicture FewColours(int width, int height, int colors) {
  TPicture picture(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int k = (x * 7 + y * 3) % colors;
      picture.SetPixel(x, y, Opaque(k * 37 % 256, k * 91 % 256, 255 - k * 13));
    }
  return picture;
}

struct TExactCase {
  int Width;
  int Height;
  int Colors;
  int Bits;
};

class ExactColours : public testing::TestWithParam<TExactCase> {};

TEST_P(ExactColours, DibHoldsThePicturesOwnColoursAndPixels) {
  const TExactCase c = GetParam();
  const TPicture picture = FewColours(c.Width, c.Height, c.Colors);
  const HGLOBAL dib = DibOf(picture, c.Bits);
  ASSERT_NE(dib, HGLOBAL{});
  const TDibContents d = ReadDib(dib);
  const uint32_t stride = (c.Width * c.Bits + 31) / 32 * 4;
  EXPECT_EQ(d.Header.biSize, 40u);
  EXPECT_EQ(d.Header.biWidth, c.Width);
  EXPECT_EQ(d.Header.biHeight, c.Height);
  EXPECT_EQ(d.Header.biBitCount, c.Bits);
  EXPECT_EQ(d.Header.biClrUsed, static_cast<uint32_t>(c.Colors));
  EXPECT_EQ(d.Header.biSizeImage, stride * c.Height);
  EXPECT_EQ(d.BlockSize, 40 + 4 * d.Header.biClrUsed + d.Header.biSizeImage) << "packed: nothing between or after";
  ASSERT_EQ(d.Indexes.size(), static_cast<size_t>(c.Width * c.Height));
  EXPECT_EQ(d.Colors.front(), Rgb(picture.Pixel(0, 0))) << "first colour met comes first";
  for (int y = 0; y < c.Height; ++y)
    for (int x = 0; x < c.Width; ++x)
      ASSERT_EQ(d.Colors.at(d.Indexes[y * c.Width + x]), Rgb(picture.Pixel(x, y))) << x << "," << y;
  GlobalFree(dib);
}

INSTANTIATE_TEST_SUITE_P(IDDBtoDIB, ExactColours,
                         testing::Values(TExactCase{7, 5, 5, 8}, TExactCase{7, 5, 5, 4}, TExactCase{1, 1, 1, 8},
                                         TExactCase{33, 9, 16, 4}, TExactCase{8, 3, 2, 4},
                                         TExactCase{61, 40, 256, 8}, TExactCase{403, 403, 11, 8}));

TEST(IDDBtoDIB, OnlyFourOrEightBits) {
  for (int32_t bits : {0, 1, 2, 16, 24, 32, -8}) {
    const HGLOBAL dib = DibOf(FewColours(4, 4, 2), bits);
    EXPECT_EQ(dib, HGLOBAL{}) << bits;
    GlobalFree(dib);
  }
}

TEST(IDDBtoDIB, NoBitmapNoDibAndNothingLeftOpen) {
#ifndef _WIN32
  const int32_t contexts = OpenDeviceContexts();
  const int32_t blocks = LiveGlobalBlocks();
#endif
  EXPECT_EQ(Library().DibFromBitmap(0, 0, 8), HGLOBAL{});
  EXPECT_EQ(Library().DibFromBitmap(NoSuchHandle<HBITMAP>(), 0, 8), HGLOBAL{});
  const HBITMAP bitmap = CreateBitmap(2, 2, 1, 32, nullptr);
  const HGLOBAL dib = Library().DibFromBitmap(bitmap, 0, 8);
  EXPECT_NE(dib, HGLOBAL{});
  GlobalFree(dib);
  DeleteObject(bitmap);
#ifndef _WIN32
  EXPECT_EQ(OpenDeviceContexts(), contexts);
  EXPECT_EQ(LiveGlobalBlocks(), blocks);
#endif
}

TEST(IDDBtoDIB, GivenPaletteBecomesTheTable) {
  const std::vector<PALETTEENTRY> entries = {{0, 0, 0, 0}, {250, 0, 0, 0}, {0, 0, 250, 0}};
  std::vector<unsigned char> block(offsetof(LOGPALETTE, palPalEntry) + sizeof(PALETTEENTRY) * entries.size());
  auto* lp = reinterpret_cast<LOGPALETTE*>(block.data());
  lp->palVersion = kPaletteVersion;
  lp->palNumEntries = 3;
  std::memcpy(block.data() + offsetof(LOGPALETTE, palPalEntry), entries.data(), sizeof(PALETTEENTRY) * 3);
  const HPALETTE palette = CreatePalette(lp);
  TPicture picture(3, 1);
  picture.SetPixel(0, 0, Opaque(200, 10, 10));  // nearest: red
  picture.SetPixel(1, 0, Opaque(5, 5, 5));      // black
  picture.SetPixel(2, 0, Opaque(20, 20, 255));  // blue
  const HGLOBAL dib = DibOf(picture, 4, palette);
  const TDibContents d = ReadDib(dib);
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
  std::vector<uint32_t> centres;
  for (int i = 0; i < 16; ++i) centres.push_back(Opaque((i * 67 + 20) % 220 + 18, (i * 151) % 220 + 18, (i * 29 + 90) % 220 + 18));
  TPicture picture(60, 50);
  std::set<uint32_t> distinct;
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 60; ++x) {
      const int k = (x + 60 * y) % 16;
      const int d = (x * 5 + y * 3) % 5 - 2;  // -2..2 around the centre
      const uint32_t c = Opaque(RedOf(centres[k]) + d, GreenOf(centres[k]) - d, BlueOf(centres[k]) + (y % 3 - 1));
      picture.SetPixel(x, y, c);
      distinct.insert(c);
    }
  ASSERT_GT(distinct.size(), 16u);
  const HGLOBAL dib = DibOf(picture, 4);
  const TDibContents d = ReadDib(dib);
  ASSERT_EQ(d.Colors.size(), 16u);
  std::set<int> found;
  for (uint32_t entry : d.Colors) {
    for (int k = 0; k < 16; ++k) {
      const int dr = RedOf(entry) - RedOf(centres[k]);
      const int dg = GreenOf(entry) - GreenOf(centres[k]);
      const int db = BlueOf(entry) - BlueOf(centres[k]);
      if (std::abs(dr) <= 2 && std::abs(dg) <= 2 && std::abs(db) <= 2) found.insert(k);
    }
  }
  EXPECT_EQ(found.size(), 16u);
  GlobalFree(dib);
}

// A smooth picture of 4096 colours: each pixel takes its nearest entry, and the entries are
// spread well enough that no pixel is far from its colour.
TEST(IDDBtoDIB, MedianCutOfASmoothPictureStaysClose) {
  TPicture picture(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) picture.SetPixel(x, y, Opaque(x * 4, y * 4, (x + y) * 2));
  const HGLOBAL dib = DibOf(picture, 8);
  const TDibContents d = ReadDib(dib);
  ASSERT_EQ(d.Colors.size(), 256u);
  double total = 0;
  int worst = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const uint32_t want = Rgb(picture.Pixel(x, y));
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
      for (uint32_t e : d.Colors) ASSERT_GE(distance(e), best) << "not the nearest entry at " << x << "," << y;
      total += best;
      worst = std::max(worst, best);
    }
  // A table of 256 can do no better than 50 here: sixteen colours to an entry, four by four.
  EXPECT_LT(total / 4096, 60.0) << "mean squared distance";
  EXPECT_LT(worst, 400) << "largest squared distance";
  GlobalFree(dib);
}

}  // namespace
