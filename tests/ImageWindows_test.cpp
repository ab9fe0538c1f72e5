// The drawing surface on Windows hands out its picture as last drawn, and the drawing after that
// reaches the surface's picture again: the picture is taken out of the drawing context to be read
// (GetDIBits must not be given a bitmap that a context holds) and put back for the next drawing.
// The picture is in the window's device pixels, its lines one logical pixel wide, at every DPI.
#include "Bitmap.h"
#include "FormWindow.h"
#include "Image.h"
#include "WindowDpi.h"

#include <gtest/gtest.h>

#include <windows.h>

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
    const HWND window = form.Impl()->Handle();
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

}  // namespace
