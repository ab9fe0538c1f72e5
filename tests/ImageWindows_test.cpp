// The drawing surface on Windows hands out its picture taken out of its drawing context, so that
// the system may read it (GetDIBits must not be given a bitmap that a context holds), and puts it
// back for the next drawing.
#include "Bitmap.h"
#include "Forms.h"
#include "Image.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

// The picture's pixel (0xRRGGBB), read as the snapshot reads it; -1 when it cannot be read.
long long PixelAt(HBITMAP picture, int x, int y) {
  TBitmap bitmap;
  bitmap.Assign(picture);
  const uint32_t* row = bitmap.ScanLine(y);
  return row == nullptr ? -1 : static_cast<long long>(row[x] & 0xFFFFFFu);
}

TEST(TImage, ThePictureHandedOutIsInNoContextAndTheNextDrawingReachesIt) {
  TCustomForm form;
  auto* image = new TImage(&form);
  image->SetBounds(0, 0, 40, 30);
  TGdiCanvas* canvas = image->Canvas();
  canvas->Brush.Color = clRed;
  canvas->FillRect(TRect{0, 0, 40, 30});

  const HBITMAP picture = image->Picture();
  ASSERT_NE(picture, nullptr);
  // A bitmap can be in one context at a time: another takes it only when the surface let it go.
  const HDC other = CreateCompatibleDC(nullptr);
  const HGDIOBJ old = SelectObject(other, picture);
  EXPECT_NE(old, nullptr) << "the picture is still selected into the surface's context";
  if (old != nullptr) SelectObject(other, old);
  DeleteDC(other);
  EXPECT_EQ(PixelAt(picture, 5, 5), 0xFF0000) << "red";

  // Drawing again goes to the same picture.
  canvas->Brush.Color = clBlue;
  canvas->FillRect(TRect{0, 0, 10, 10});
  EXPECT_EQ(image->Picture(), picture);
  EXPECT_EQ(PixelAt(picture, 5, 5), 0x0000FF) << "blue";
  EXPECT_EQ(PixelAt(picture, 20, 20), 0xFF0000) << "red";
}

}  // namespace
