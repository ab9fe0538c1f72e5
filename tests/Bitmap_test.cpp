// The bitmap of the snapshot path: its handle carries the picture's pixels, and the handle is made
// on demand and freed with the bitmap or a new picture.
#include "Bitmap.h"
#include "Diagnostics.h"

#include <gtest/gtest.h>

#include <QImage>

#include <vector>

namespace {

// Reads a bitmap back through GetDIBits as 32-bit pixels, w to a row, so pixel (x, y) is at y * w
// + x. If fewer than h lines arrive the result is empty, which the callers' size check or at()
// turns into a failure.
std::vector<uint32_t> ReadBack(HBITMAP handle, int w, int h) {
  std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
  BITMAPINFO info{};
  // The negative height asks for rows from the top down; a positive one would give the bottom row
  // first.
  info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  const HDC dc = GetDC(0);
  const int32_t lines = GetDIBits(dc, handle, 0, static_cast<UINT>(h), pixels.data(), &info, DIB_RGB_COLORS);
  ReleaseDC(0, dc);
  return lines == h ? pixels : std::vector<uint32_t>();
}

TEST(TBitmap, HandleCarriesThePicturesPixels) {
  QImage picture(5, 3, QImage::Format_ARGB32);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) picture.setPixel(x, y, qRgb(x * 50, y * 100, 7));
  TBitmap bitmap;
  bitmap.Assign(picture);
  // Assign alone makes no handle; the first call of Handle does, and later calls give the same
  // one.
  EXPECT_FALSE(bitmap.HandleAllocated());
  const HBITMAP handle = bitmap.Handle();
  ASSERT_NE(handle, 0u);
  EXPECT_TRUE(bitmap.HandleAllocated());
  EXPECT_EQ(bitmap.Handle(), handle) << "made once";
  const std::vector<uint32_t> pixels = ReadBack(handle, 5, 3);
  ASSERT_EQ(pixels.size(), 15u);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x)
      EXPECT_EQ(pixels[y * 5 + x] & 0xFFFFFFu, picture.pixel(x, y) & 0xFFFFFFu) << x << "," << y;
}

TEST(TBitmap, EmptyBitmapHasNoHandle) {
  TBitmap bitmap;
  EXPECT_EQ(bitmap.Handle(), 0u);
  EXPECT_EQ(bitmap.Palette(), 0u);
  EXPECT_FALSE(bitmap.HandleAllocated());
}

// Every picture is handed to the library as true colour: one with a colour table too, as its
// colours, and never with a palette.
TEST(TBitmap, APictureWithAColourTableIsHandedOnAsItsColours) {
  QImage indexed(4, 4, QImage::Format_Indexed8);
  indexed.setColorTable({qRgb(10, 20, 30), qRgb(40, 50, 60), qRgb(70, 80, 90)});
  indexed.fill(1);
  TBitmap bitmap;
  bitmap.Assign(indexed);
  EXPECT_EQ(bitmap.Palette(), 0u);
  const std::vector<uint32_t> pixels = ReadBack(bitmap.Handle(), 4, 4);
  ASSERT_EQ(pixels.size(), 16u);
  EXPECT_EQ(pixels.at(5) & 0xFFFFFFu, 0x28323Cu);
}

TEST(TBitmap, HandlesAreFreedWithANewPictureAndWithTheBitmap) {
  const int32_t before = LiveGdiObjects();
  QImage picture(2, 2, QImage::Format_RGB32);
  picture.fill(Qt::red);
  {
    TBitmap bitmap;
    bitmap.Assign(picture);
    bitmap.Handle();
    bitmap.Palette();
    EXPECT_EQ(LiveGdiObjects(), before + 1);
    bitmap.Assign(picture);
    EXPECT_EQ(LiveGdiObjects(), before);
    EXPECT_FALSE(bitmap.HandleAllocated());
    bitmap.Handle();
  }
  EXPECT_EQ(LiveGdiObjects(), before);
}

}  // namespace
