// The bitmap of the snapshot path: its handle carries the picture's pixels, and the handle and
// palette are made on demand and freed with the bitmap or a new picture.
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

TEST(TBitmap, PaletteOnlyForAPictureWithAColourTable) {
  QImage indexed(4, 4, QImage::Format_Indexed8);
  indexed.setColorTable({qRgb(10, 20, 30), qRgb(40, 50, 60), qRgb(70, 80, 90)});
  // Every pixel gets index 1, the colour (40, 50, 60), which reads back as 0x28323C; element 5 is
  // pixel (1, 1) of the 4-wide picture.
  indexed.fill(1);
  TBitmap bitmap;
  bitmap.Assign(indexed);
  const HPALETTE palette = bitmap.Palette();
  ASSERT_NE(palette, 0u);
  PALETTEENTRY entries[3];
  ASSERT_EQ(GetPaletteEntries(palette, 0, 3, entries), 3u);
  EXPECT_EQ(entries[1].peRed, 40);
  EXPECT_EQ(entries[1].peGreen, 50);
  EXPECT_EQ(entries[1].peBlue, 60);
  EXPECT_EQ(ReadBack(bitmap.Handle(), 4, 4).at(5) & 0xFFFFFFu, 0x28323Cu);

  bitmap.Assign(QImage(4, 4, QImage::Format_RGB32));
  EXPECT_EQ(bitmap.Palette(), 0u) << "a true-colour picture has none";
}

TEST(TBitmap, HandlesAreFreedWithANewPictureAndWithTheBitmap) {
  // Counts are compared with this starting value, so objects alive before the test do not matter.
  const int32_t before = LiveGdiObjects();
  QImage indexed(2, 2, QImage::Format_Indexed8);
  indexed.setColorTable({qRgb(1, 2, 3), qRgb(4, 5, 6)});
  indexed.fill(0);
  {
    TBitmap bitmap;
    bitmap.Assign(indexed);
    bitmap.Handle();
    bitmap.Palette();
    // One bitmap handle and one palette.
    EXPECT_EQ(LiveGdiObjects(), before + 2);
    // Assigning even the same picture frees both handles at once, without waiting for the next
    // call of Handle.
    bitmap.Assign(indexed);
    EXPECT_EQ(LiveGdiObjects(), before);
    EXPECT_FALSE(bitmap.HandleAllocated());
    // Makes a handle again, so that the end of the scope has one to free.
    bitmap.Handle();
  }
  EXPECT_EQ(LiveGdiObjects(), before);
}

}  // namespace
