// IDDBtoDIB, in the GIF library loaded as the program loads it: the DIBs it makes from bitmaps read
// back field by field, for pictures of few colours, for a given palette and for a median cut.
#include "DibBlocks.h"
#include "Diagnostics.h"
#include "GifLibraryCalls.h"
#include "hrefgf32.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <vector>

namespace {

HGLOBAL DibOf(const QImage& picture, int32_t bits, HPALETTE palette = 0) {
  const QImage rows = picture.convertToFormat(QImage::Format_RGB32);
  const HBITMAP bitmap = CreateBitmap(rows.width(), rows.height(), 1, 32, rows.constBits());
  const HGLOBAL dib = Library().DibFromBitmap(bitmap, palette, bits);
  DeleteObject(bitmap);
  return dib;
}

// A picture of `colors` colours in a pattern that uses all of them, with the top-left one first.
QImage FewColours(int width, int height, int colors) {
  QImage picture(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int k = (x * 7 + y * 3) % colors;
      picture.setPixel(x, y, qRgb(k * 37 % 256, k * 91 % 256, 255 - k * 13));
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
  const QImage picture = FewColours(c.Width, c.Height, c.Colors);
  const HGLOBAL dib = DibOf(picture, c.Bits);
  ASSERT_NE(dib, 0u);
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
  EXPECT_EQ(d.Colors.front(), Rgb(picture.pixel(0, 0))) << "first colour met comes first";
  for (int y = 0; y < c.Height; ++y)
    for (int x = 0; x < c.Width; ++x)
      ASSERT_EQ(d.Colors.at(d.Indexes[y * c.Width + x]), Rgb(picture.pixel(x, y))) << x << "," << y;
  GlobalFree(dib);
}

INSTANTIATE_TEST_SUITE_P(IDDBtoDIB, ExactColours,
                         testing::Values(TExactCase{7, 5, 5, 8}, TExactCase{7, 5, 5, 4}, TExactCase{1, 1, 1, 8},
                                         TExactCase{33, 9, 16, 4}, TExactCase{8, 3, 2, 4},
                                         TExactCase{61, 40, 256, 8}, TExactCase{403, 403, 11, 8}));

TEST(IDDBtoDIB, OnlyFourOrEightBits) {
  for (int32_t bits : {0, 1, 2, 16, 24, 32, -8}) {
    const HGLOBAL dib = DibOf(FewColours(4, 4, 2), bits);
    EXPECT_EQ(dib, 0u) << bits;
    GlobalFree(dib);
  }
}

TEST(IDDBtoDIB, NoBitmapNoDibAndNothingLeftOpen) {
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
  std::vector<unsigned char> block(offsetof(LOGPALETTE, palPalEntry) + sizeof(PALETTEENTRY) * entries.size());
  auto* lp = reinterpret_cast<LOGPALETTE*>(block.data());
  lp->palVersion = kPaletteVersion;
  lp->palNumEntries = 3;
  std::memcpy(block.data() + offsetof(LOGPALETTE, palPalEntry), entries.data(), sizeof(PALETTEENTRY) * 3);
  const HPALETTE palette = CreatePalette(lp);
  QImage picture(3, 1, QImage::Format_RGB32);
  picture.setPixel(0, 0, qRgb(200, 10, 10));  // nearest: red
  picture.setPixel(1, 0, qRgb(5, 5, 5));      // black
  picture.setPixel(2, 0, qRgb(20, 20, 255));  // blue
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
  std::vector<QRgb> centres;
  for (int i = 0; i < 16; ++i) centres.push_back(qRgb((i * 67 + 20) % 220 + 18, (i * 151) % 220 + 18, (i * 29 + 90) % 220 + 18));
  QImage picture(60, 50, QImage::Format_RGB32);
  std::set<QRgb> distinct;
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 60; ++x) {
      const int k = (x + 60 * y) % 16;
      const int d = (x * 5 + y * 3) % 5 - 2;  // -2..2 around the centre
      const QRgb c = qRgb(qRed(centres[k]) + d, qGreen(centres[k]) - d, qBlue(centres[k]) + (y % 3 - 1));
      picture.setPixel(x, y, c);
      distinct.insert(c);
    }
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
