// Palettes, device contexts and bitmaps of the platform layer, as the DIB holder and the GIF
// library use them.
#include "Diagnostics.h"
#include "Gdi.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QWindow>

#include <cstring>
#include <vector>

namespace {

// Gives the handle from CreatePalette, or 0 when it refuses; the caller deletes it. LOGPALETTE
// ends in an array declared with one entry, so the block is sized from that array's offset plus
// the real entries: four entries take 4 + 4 * 4 = 20 bytes.
HPALETTE MakePalette(const std::vector<PALETTEENTRY>& entries, uint16_t version = kPaletteVersion) {
  std::vector<unsigned char> block(offsetof(LOGPALETTE, palPalEntry) + entries.size() * sizeof(PALETTEENTRY));
  auto* p = reinterpret_cast<LOGPALETTE*>(block.data());
  p->palVersion = version;
  p->palNumEntries = static_cast<uint16_t>(entries.size());
  // An empty vector may give a null data(), which memcpy must not get even for zero bytes.
  if (!entries.empty())
    std::memcpy(block.data() + offsetof(LOGPALETTE, palPalEntry), entries.data(),
                entries.size() * sizeof(PALETTEENTRY));
  return CreatePalette(p);
}

// PALETTEENTRY is a plain C struct without a comparison of its own. gtest's templates would not
// find this one in the unnamed namespace, so entries are compared inside EXPECT_TRUE.
bool operator==(const PALETTEENTRY& a, const PALETTEENTRY& b) {
  return a.peRed == b.peRed && a.peGreen == b.peGreen && a.peBlue == b.peBlue && a.peFlags == b.peFlags;
}

TEST(Palette, EntriesComeBackInOrderAndWithinRange) {
  const std::vector<PALETTEENTRY> entries = {{1, 2, 3, 0}, {4, 5, 6, 0}, {7, 8, 9, 0}, {10, 11, 12, 0}};
  const HPALETTE p = MakePalette(entries);
  ASSERT_NE(p, 0u);
  // With no buffer and a count of zero, the answer is the palette's size.
  EXPECT_EQ(GetPaletteEntries(p, 0, 0, nullptr), 4u);
  PALETTEENTRY out[4] = {};
  EXPECT_EQ(GetPaletteEntries(p, 1, 10, out), 3u);  // asked for more than there are
  EXPECT_TRUE(out[0] == entries[1]);
  EXPECT_TRUE(out[2] == entries[3]);
  // The start is one past the last index, 3, so nothing is copied.
  EXPECT_EQ(GetPaletteEntries(p, 4, 1, out), 0u);
  // The first delete ends the handle: afterwards a query gives 0 and a second delete fails.
  EXPECT_EQ(DeleteObject(p), TRUE);
  EXPECT_EQ(GetPaletteEntries(p, 0, 1, out), 0u);
  EXPECT_EQ(DeleteObject(p), FALSE);
}

TEST(Palette, RefusesAWrongVersionOrNoEntries) {
  EXPECT_EQ(MakePalette({{1, 2, 3, 0}}, 0x200), 0u);
  EXPECT_EQ(MakePalette({}), 0u);
}

TEST(Palette, NearestIndexIsTheClosestColourAndTheFirstOfEquals) {
  // Entries 2 and 3 are the same red, so a match on either must give 2.
  const HPALETTE p = MakePalette({{0, 0, 0, 0}, {255, 255, 255, 0}, {200, 0, 0, 0}, {200, 0, 0, 0}, {0, 0, 250, 0}});
  struct TCase {
    COLORREF Color;
    UINT Index;
  };
  // By squared distance, (180, 10, 10) is 400 + 100 + 100 = 600 from entry 2 but 32600 from black.
  // (60, 60, 60) is 10800 from black and 26800 from the red, so it goes to 0.
  const TCase cases[] = {
      {MakeColorRef(0, 0, 0), 0},       {MakeColorRef(250, 250, 250), 1}, {MakeColorRef(180, 10, 10), 2},
      {MakeColorRef(200, 0, 0), 2},     {MakeColorRef(0, 0, 255), 4},     {MakeColorRef(60, 60, 60), 0},
  };
  for (const TCase& c : cases) EXPECT_EQ(GetNearestPaletteIndex(p, c.Color), c.Index) << std::hex << c.Color;
  DeleteObject(p);
  // Index 0 is a real answer, so a dead or null handle has to give CLR_INVALID instead.
  EXPECT_EQ(GetNearestPaletteIndex(p, 0), CLR_INVALID);
  EXPECT_EQ(GetNearestPaletteIndex(0, 0), CLR_INVALID);
}

TEST(DeviceContext, IsReleasedOnlyForItsOwnWindow) {
  // Counts are compared with this starting value, so contexts opened elsewhere do not matter.
  const int32_t before = OpenDeviceContexts();
  const HDC dc = GetDC(0);
  ASSERT_NE(dc, 0u);
  EXPECT_EQ(OpenDeviceContexts(), before + 1);
  // A refused release leaves the context open, which is why the next one, for the right window,
  // still succeeds.
  EXPECT_EQ(ReleaseDC(1234, dc), 0);
  EXPECT_EQ(ReleaseDC(0, dc), 1);
  EXPECT_EQ(ReleaseDC(0, dc), 0);
  EXPECT_EQ(OpenDeviceContexts(), before);
}

TEST(DeviceContext, TodaysDisplayHasNoPalette) {
  const HDC dc = GetDC(0);
  EXPECT_EQ(GetDeviceCaps(dc, SIZEPALETTE), 0);
  PALETTEENTRY e[8];
  EXPECT_EQ(GetSystemPaletteEntries(dc, 0, 8, e), 0u);
  ReleaseDC(0, dc);
  EXPECT_EQ(GetDeviceCaps(dc, SIZEPALETTE), 0) << "a released context answers nothing";
}

TEST(DeviceContext, PaletteDisplayKeepsTheFixedColoursAtBothEnds) {
  // The switch outlasts this test and has to be turned off at the end, or tests that expect a
  // display without a palette would fail. The checks between are EXPECTs, which carry on after a
  // failure; an ASSERT would return before the reset.
  SetPaletteDisplay(true);
  const HDC dc = GetDC(0);
  EXPECT_EQ(GetDeviceCaps(dc, SIZEPALETTE), 256);
  PALETTEENTRY low[8];
  PALETTEENTRY high[8];
  EXPECT_EQ(GetSystemPaletteEntries(dc, 0, 8, low), 8u);
  EXPECT_EQ(GetSystemPaletteEntries(dc, 248, 8, high), 8u);
  // This overwrites high[0] to high[5] with entries 250 to 255, so high[5] below is entry 255;
  // after the call before, it was entry 253.
  EXPECT_EQ(GetSystemPaletteEntries(dc, 250, 8, high), 6u);  // only six are left from 250
  EXPECT_TRUE(low[0] == (PALETTEENTRY{0, 0, 0, 0}));
  EXPECT_TRUE(low[1] == (PALETTEENTRY{128, 0, 0, 0}));
  EXPECT_TRUE(low[7] == (PALETTEENTRY{192, 192, 192, 0}));
  EXPECT_TRUE(high[5] == (PALETTEENTRY{255, 255, 255, 0}));  // entry 255
  ReleaseDC(0, dc);
  SetPaletteDisplay(false);
}

TEST(DeviceContext, FocusIsTheFocusedWindowOrNone) {
  QWindow window;
  window.resize(40, 40);
  window.show();
  window.requestActivate();
  // Activation arrives through the event loop, so events are handled for up to 50 rounds until the
  // window has the focus.
  for (int i = 0; i < 50 && QGuiApplication::focusWindow() != &window; ++i) QGuiApplication::processEvents();
  ASSERT_EQ(QGuiApplication::focusWindow(), &window);
  const HWND focus = GetFocus();
  EXPECT_NE(focus, 0u);
  EXPECT_EQ(focus, static_cast<HWND>(window.winId()));
  window.close();
  window.destroy();
  // Lets the events left by closing and destroying the window be handled before the focus is asked
  // for again.
  QGuiApplication::processEvents();
  EXPECT_EQ(GetFocus(), 0u);
}

// A 3 x 2 bitmap: top row red, green, blue; bottom row white, black, grey.
const uint32_t kPixels[6] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0x00FFFFFF, 0x00000000, 0x00808080};

TEST(Bitmap, HeaderQueryGivesTheBitmapsOwnForm) {
  const HBITMAP b = CreateBitmap(3, 2, 1, 32, kPixels);
  ASSERT_NE(b, 0u);
  const HDC dc = GetDC(0);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  // With no buffer and a zero bit count, only the header is filled in. The image size is 3 pixels
  // * 4 bytes * 2 rows = 24.
  EXPECT_EQ(GetDIBits(dc, b, 0, 0, nullptr, &info, DIB_RGB_COLORS), 2);
  EXPECT_EQ(info.bmiHeader.biWidth, 3);
  EXPECT_EQ(info.bmiHeader.biHeight, 2);
  EXPECT_EQ(info.bmiHeader.biBitCount, 32);
  EXPECT_EQ(info.bmiHeader.biSizeImage, 24u);
  ReleaseDC(0, dc);
  DeleteObject(b);
}

TEST(Bitmap, RowsComeBottomUpOrTopDownAsAsked) {
  const HBITMAP b = CreateBitmap(3, 2, 1, 32, kPixels);
  const HDC dc = GetDC(0);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = 3;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  uint32_t out[6] = {};

  info.bmiHeader.biHeight = 2;  // bottom-up: the first row out is the bottom one
  EXPECT_EQ(GetDIBits(dc, b, 0, 2, out, &info, DIB_RGB_COLORS), 2);
  // White, the start of the bottom row, comes first, and blue, the end of the top row, comes last.
  EXPECT_EQ(out[0], kPixels[3]);
  EXPECT_EQ(out[5], kPixels[2]);

  info.bmiHeader.biHeight = -2;  // top-down
  EXPECT_EQ(GetDIBits(dc, b, 0, 2, out, &info, DIB_RGB_COLORS), 2);
  EXPECT_EQ(std::memcmp(out, kPixels, sizeof kPixels), 0);

  info.bmiHeader.biHeight = 2;  // one scan line from line 1, the top one
  // The buffer still holds the top-down copy, whose out[3] is white; without clearing it, the
  // check for untouched pixels would fail.
  std::memset(out, 0, sizeof out);
  EXPECT_EQ(GetDIBits(dc, b, 1, 5, out, &info, DIB_RGB_COLORS), 1);
  EXPECT_EQ(out[0], kPixels[0]);
  EXPECT_EQ(out[3], 0u) << "nothing beyond the lines copied";

  info.bmiHeader.biWidth = 4;  // not the bitmap's width
  EXPECT_EQ(GetDIBits(dc, b, 0, 2, out, &info, DIB_RGB_COLORS), 0);
  ReleaseDC(0, dc);
  EXPECT_EQ(GetDIBits(dc, b, 0, 2, out, &info, DIB_RGB_COLORS), 0) << "no context, no bits";
  DeleteObject(b);
}

TEST(Bitmap, PalettesAndBitmapsAreNotMistakenForEachOther) {
  // The bitmap is made without pixels, as only the kind of its handle matters here.
  const HBITMAP b = CreateBitmap(1, 1, 1, 32, nullptr);
  const HPALETTE p = MakePalette({{1, 2, 3, 0}});
  EXPECT_EQ(GetPaletteEntries(b, 0, 0, nullptr), 0u);
  EXPECT_EQ(GetNearestPaletteIndex(b, 0), CLR_INVALID);
  const HDC dc = GetDC(0);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  EXPECT_EQ(GetDIBits(dc, p, 0, 0, nullptr, &info, DIB_RGB_COLORS), 0);
  ReleaseDC(0, dc);
  // Counted after the mismatched calls and before the deletes, so the drop of two is just the
  // bitmap and the palette.
  const int32_t live = LiveGdiObjects();
  EXPECT_EQ(DeleteObject(b), TRUE);
  EXPECT_EQ(DeleteObject(p), TRUE);
  EXPECT_EQ(LiveGdiObjects(), live - 2);
}

TEST(Bitmap, RefusesFormatsItDoesNotKeep) {
  // Each call departs in one argument from 5 x 5, one plane, 32 bits: no width, 24 bits, two
  // planes, then a width of 40000. A refusal gives 0, so there is nothing to delete.
  EXPECT_EQ(CreateBitmap(0, 5, 1, 32, nullptr), 0u);
  EXPECT_EQ(CreateBitmap(5, 5, 1, 24, nullptr), 0u);
  EXPECT_EQ(CreateBitmap(5, 5, 2, 32, nullptr), 0u);
  EXPECT_EQ(CreateBitmap(40000, 5, 1, 32, nullptr), 0u);
}

}  // namespace
