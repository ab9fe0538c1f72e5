// The drawing surface on Windows hands out its picture as last drawn, and the drawing after that
// reaches the surface's picture again: the picture is taken out of the drawing context to be read
// (GetDIBits must not be given a bitmap that a context holds) and put back for the next drawing.
#include "Bitmap.h"
#include "Forms.h"
#include "Image.h"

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

}  // namespace
