// The drawing surface on Windows hands out its picture as last drawn, and the drawing after that
// reaches the surface's picture again, while the copy handed out keeps its pixels. The picture is
// in the window's device pixels, its lines one logical pixel wide, at every DPI. The copy's handle,
// which the GIF library reads, is a DIB section the system reads back as the picture. The hands
// shown over a picture that can be held are cursors of the backend's own.
#include "Bitmap.h"
#include "Image.h"
#include "Win32Window.h"
#include "WindowDpi.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <vector>

namespace {

// The picture's pixel (0xRRGGBB); -1 when it cannot be read.
long long PixelAt(const TBitmap& picture, int x, int y) {
  const uint32_t* row = picture.ScanLine(y);
  return row == nullptr ? -1 : static_cast<long long>(row[x] & 0xFFFFFFu);
}

TEST(TImage, ThePictureHandedOutIsAsDrawnAndTheNextDrawingReachesTheSurface) {
  TCustomForm form;
  auto* image = new TImage(&form);
  image->SetBounds(0, 0, 40, 30);
  TCanvas* canvas = image->Canvas();
  canvas->Brush.Color = clRed;
  canvas->FillRect(TRect{0, 0, 40, 30});

  TBitmap first;
  first.Assign(image->Picture());
  ASSERT_FALSE(first.Empty());
  EXPECT_EQ(first.Width(), 40);
  EXPECT_EQ(first.Height(), 30);
  EXPECT_EQ(PixelAt(first, 5, 5), 0xFF0000) << "red";

  // Drawing again goes to the surface's picture; the copy taken before keeps its pixels.
  canvas->Brush.Color = clBlue;
  canvas->FillRect(TRect{0, 0, 10, 10});
  const TBitmap& second = image->Picture();
  EXPECT_EQ(PixelAt(second, 5, 5), 0x0000FF) << "blue";
  EXPECT_EQ(PixelAt(second, 20, 20), 0xFF0000) << "red";
  EXPECT_EQ(PixelAt(first, 5, 5), 0xFF0000) << "the copy is the picture's as it was";
}

// The engine sees the surface's device pixels and fits the picture to them; the canvas, told the
// DPI when the picture is made, draws lines one logical pixel wide (the scale rounded half up).
TEST(TImage, ThePictureIsInTheWindowsDevicePixels) {
  for (const TDpiCase& c : kDpiCases) {
    SCOPED_TRACE(c.Dpi);
    TCustomForm form;
    auto* image = new TImage(&form);
    image->SetBounds(0, 0, 40, 30);
    TCanvas* canvas = image->Canvas();  // made at the system's 96
    const HWND window = WindowHandle(form);
    RECT client{};
    GetClientRect(window, &client);
    ChangeWindowDpi(window, c.Dpi, client.right, client.bottom);
    const int width = DevicePixels(40, c.Dpi);
    const int height = DevicePixels(30, c.Dpi);
    EXPECT_EQ(image->BoundsRect(), (TRect{0, 0, 40, 30}));
    EXPECT_EQ(image->ClientWidth(), width);
    EXPECT_EQ(image->ClientHeight(), height);

    image->FitPicture();
    canvas->MoveTo(0, 10);
    canvas->LineTo(width, 10);
    const TBitmap& picture = image->Picture();
    EXPECT_EQ(picture.Width(), width);
    EXPECT_EQ(picture.Height(), height);
    int line = 0;
    for (int y = 0; y < height; ++y) line += PixelAt(picture, width / 2, y) == 0 ? 1 : 0;
    EXPECT_EQ(line, c.Line) << "pixels of the line across column " << width / 2;
    EXPECT_EQ(PixelAt(picture, width / 2, 0), 0xFFFFFF) << "white elsewhere";
  }
}

// The GIF library reads the bitmap's handle with GetDIBits, its rows bottom-up: the system gives
// back the picture's pixels either way round.
TEST(TImage, ThePictureHandedOutHasAHandleTheSystemReadsAsThePicture) {
  TCustomForm form;
  auto* image = new TImage(&form);
  image->SetBounds(0, 0, 7, 5);  // an odd width, where a packed DIB's rows would be padded
  TCanvas* canvas = image->Canvas();
  canvas->Brush.Color = clRed;
  canvas->FillRect(TRect{0, 0, 7, 2});
  canvas->Brush.Color = clBlue;
  canvas->FillRect(TRect{3, 2, 7, 5});
  TBitmap picture;
  picture.Assign(image->Picture());
  const HBITMAP handle = picture.Handle();
  BITMAP facts{};
  ASSERT_EQ(GetObjectW(handle, sizeof facts, &facts), static_cast<int>(sizeof facts));
  EXPECT_EQ(facts.bmWidth, 7);
  EXPECT_EQ(std::abs(facts.bmHeight), 5);
  EXPECT_EQ(facts.bmBitsPixel, 32);
  for (const bool topDown : {true, false}) {
    SCOPED_TRACE(topDown ? "top-down" : "bottom-up");
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 7, topDown ? -5 : 5, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    std::vector<uint32_t> rows(7 * 5);
    const HDC screen = GetDC(nullptr);
    EXPECT_EQ(GetDIBits(screen, handle, 0, 5, rows.data(), &info, DIB_RGB_COLORS), 5);
    ReleaseDC(nullptr, screen);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 7; ++x)
        EXPECT_EQ(rows[(topDown ? y : 4 - y) * 7 + x] & 0xFFFFFFu, PixelAt(picture, x, y)) << x << "," << y;
  }
}

// A bitmap has a handle for every side from 1 to 32767 pixels, and none beyond.
TEST(TBitmap, AHandleForSidesUpTo32767) {
  const struct {
    int32_t Width, Height;
    bool Handle;
  } cases[] = {{1, 1, true}, {32767, 1, true}, {1, 32767, true}, {32768, 1, false}, {1, 32768, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Width << "x" << c.Height);
    TBitmap bitmap;
    bitmap.Assign(NewBitmapPixels(c.Width, c.Height));
    EXPECT_EQ(bitmap.Handle() != nullptr, c.Handle);
  }
}

// A pixel of a hand's masks: outside the hand, or drawn black or white.
enum class THandPixel { Clear, Black, White };
THandPixel HandPixel(const THandMasks& m, int x, int y) {
  if (x < 0 || y < 0 || x >= THandMasks::kSide || y >= THandMasks::kSide) return THandPixel::Clear;
  const int at = (y * THandMasks::kSide + x) / 8;
  const int bit = 0x80 >> (x % 8);
  if (m.And[at] & bit) return THandPixel::Clear;
  return m.Xor[at] & bit ? THandPixel::White : THandPixel::Black;
}

// Each hand is white inside a black outline, so it shows on light and dark pictures alike, with
// its hotspot in the white of the palm; the open hand's fingers reach higher than the closed
// one's. The system makes a 32x32 cursor of each, with that hotspot, once for the program.
TEST(HandCursor, EachHandIsWhiteInsideABlackOutlineWithTheHotspotInThePalm) {
  const THandMasks open = HandMasks(false), closed = HandMasks(true);
  int tops[2] = {THandMasks::kSide, THandMasks::kSide};
  for (const bool isClosed : {false, true}) {
    SCOPED_TRACE(isClosed ? "closed" : "open");
    const THandMasks& m = isClosed ? closed : open;
    int white = 0, black = 0, unframed = 0;
    for (int y = 0; y < THandMasks::kSide; ++y)
      for (int x = 0; x < THandMasks::kSide; ++x) {
        const THandPixel p = HandPixel(m, x, y);
        if (p == THandPixel::Clear) continue;
        if (y < tops[isClosed]) tops[isClosed] = y;
        (p == THandPixel::White ? white : black) += 1;
        const bool edge = HandPixel(m, x + 1, y) == THandPixel::Clear || HandPixel(m, x - 1, y) == THandPixel::Clear ||
                          HandPixel(m, x, y + 1) == THandPixel::Clear || HandPixel(m, x, y - 1) == THandPixel::Clear;
        if (edge && p == THandPixel::White) ++unframed;
      }
    EXPECT_GT(white, 150) << "a palm and fingers";
    EXPECT_GT(black, 60) << "their outline";
    EXPECT_EQ(unframed, 0) << "white pixels on the hand's edge";
    EXPECT_EQ(HandPixel(m, THandMasks::kHotX, THandMasks::kHotY), THandPixel::White) << "the hotspot in the palm";
    EXPECT_EQ(HandPixel(m, 0, 0), THandPixel::Clear);

    const HCURSOR cursor = HandCursor(isClosed ? crClosedHand : crOpenHand);
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(cursor, HandCursor(isClosed ? crClosedHand : crOpenHand)) << "made once";
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(cursor, &info));
    EXPECT_FALSE(info.fIcon);
    EXPECT_EQ(info.xHotspot, static_cast<DWORD>(THandMasks::kHotX));
    EXPECT_EQ(info.yHotspot, static_cast<DWORD>(THandMasks::kHotY));
    BITMAP mask{};
    ASSERT_EQ(GetObjectW(info.hbmMask, sizeof mask, &mask), static_cast<int>(sizeof mask));
    EXPECT_EQ(mask.bmWidth, THandMasks::kSide);
    // A monochrome cursor's mask holds both planes, the AND plane above the XOR plane.
    EXPECT_EQ(mask.bmHeight, info.hbmColor == nullptr ? 2 * THandMasks::kSide : THandMasks::kSide);
    DeleteObject(info.hbmMask);
    if (info.hbmColor != nullptr) DeleteObject(info.hbmColor);
  }
  EXPECT_LT(tops[0] + 4, tops[1]) << "the open hand's fingers stretch up";
  EXPECT_EQ(HandCursor(crDefault), LoadCursorA(nullptr, IDC_ARROW));
}

}  // namespace
