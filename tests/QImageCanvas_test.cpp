// The QImage canvas: fills, opaque label cells and lines, pixel by pixel, with no window.
#include "QImageCanvas.h"

#include <gtest/gtest.h>

#include <QImage>

#include <set>

namespace {

QImage Blank(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}

std::set<QRgb> ColoursIn(const QImage& image, const QRect& area) {
  std::set<QRgb> colours;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) colours.insert(image.pixel(x, y) & 0xFFFFFF);
  return colours;
}

TEST(QImageCanvas, FillRectLeavesRightAndBottomEdgesOut) {
  QImage image = Blank(20, 20);
  TQImageCanvas canvas(&image);
  canvas.Brush.Color = clRed;
  canvas.FillRect(TRect{2, 3, 10, 12});
  canvas.Flush();
  EXPECT_EQ(image.pixel(2, 3) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(image.pixel(9, 11) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(image.pixel(10, 11) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(image.pixel(9, 12) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(image.pixel(1, 3) & 0xFFFFFF, 0xFFFFFFu);
  // An empty rectangle fills nothing.
  canvas.Brush.Color = clBlue;
  canvas.FillRect(TRect{0, 0, 0, 0});
  canvas.FillRect(TRect{5, 5, 5, 9});
  canvas.Flush();
  EXPECT_EQ(ColoursIn(image, QRect(0, 0, 20, 20)), (std::set<QRgb>{0xFF0000u, 0xFFFFFFu}));
}

TEST(QImageCanvas, TextCellIsOpaqueAndCrisp) {
  QImage image = Blank(80, 40);
  TQImageCanvas canvas(&image);
  canvas.MoveTo(0, 10);
  canvas.LineTo(79, 10);  // an edge under the label
  canvas.Brush.Color = clBtnFace;
  canvas.Brush.Style = bsSolid;
  canvas.Font.Color = clBlue;
  canvas.TextOut(10, 5, "(LR)");
  canvas.Flush();
  const TColor face = ColorToRGB(clBtnFace);
  const QRgb faceRgb = qRgb(GetRValue(face), GetGValue(face), GetBValue(face)) & 0xFFFFFF;
  // The cell starts at the point and holds only the brush and the font colour: no antialiasing,
  // and the line beneath is covered.
  const std::set<QRgb> cell = ColoursIn(image, QRect(10, 5, 18, 11));
  EXPECT_TRUE(cell.count(0x0000FFu));
  EXPECT_TRUE(cell.count(faceRgb));
  EXPECT_EQ(cell.size(), 2u);
  EXPECT_EQ(image.pixel(10, 10) & 0xFFFFFF, faceRgb);
  EXPECT_EQ(image.pixel(5, 10) & 0xFFFFFF, 0x000000u);  // the line outside the cell stays
  EXPECT_EQ(image.pixel(9, 5) & 0xFFFFFF, 0xFFFFFFu);
}

TEST(QImageCanvas, LinesAreOnePixelBlack) {
  QImage image = Blank(30, 30);
  TQImageCanvas canvas(&image);
  canvas.MoveTo(5, 5);
  canvas.LineTo(20, 20);
  canvas.Flush();
  for (int i = 5; i < 20; ++i) EXPECT_EQ(image.pixel(i, i) & 0xFFFFFF, 0u) << i;
  EXPECT_EQ(image.pixel(6, 5) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(ColoursIn(image, QRect(0, 0, 30, 30)), (std::set<QRgb>{0u, 0xFFFFFFu}));
  // The pen moved on: the next line starts where the last ended.
  canvas.LineTo(20, 25);
  canvas.Flush();
  EXPECT_EQ(image.pixel(20, 22) & 0xFFFFFF, 0u);
}

TEST(QImageCanvas, PointsOffTheImageAreClipped) {
  QImage image = Blank(10, 10);
  TQImageCanvas canvas(&image);
  canvas.MoveTo(-1000, -1000);
  canvas.LineTo(1000, 1000);
  canvas.Font.Color = clRed;
  canvas.TextOut(2000000000, -2000000000, "DN");
  canvas.Flush();
  EXPECT_EQ(image.pixel(4, 4) & 0xFFFFFF, 0u);
}

}  // namespace

namespace {

TEST(QImageCanvas, FlushLetsTheImageBeCopiedBetweenFrames) {
  QImage image = Blank(10, 10);
  TQImageCanvas canvas(&image);
  canvas.Brush.Color = clRed;
  canvas.FillRect(TRect{0, 0, 10, 10});
  canvas.Flush();
  const QImage before = image.copy();
  canvas.Brush.Color = clBlue;
  canvas.FillRect(TRect{0, 0, 10, 10});
  canvas.Flush();
  EXPECT_EQ(before.pixel(3, 3) & 0xFFFFFF, 0xFF0000u);  // the copy keeps what it saw
  EXPECT_EQ(image.pixel(3, 3) & 0xFFFFFF, 0x0000FFu);
  // A new image on the same canvas.
  QImage other = Blank(4, 4);
  canvas.SetImage(&other);
  canvas.FillRect(TRect{0, 0, 4, 4});
  canvas.Flush();
  EXPECT_EQ(other.pixel(1, 1) & 0xFFFFFF, 0x0000FFu);
}

}  // namespace

// A label cell is known by its whole text: texts that share their first bytes each get their own
// cell, drawn exactly as a canvas that never saw the other one draws it.
TEST(QImageCanvas, TextsSharingTheirStartKeepTheirOwnCells) {
  const struct {
    std::string First, Second;
  } cases[] = {
      {"ABCDEFGH", "ABCDEFGI"},         // the same length, apart in the eighth byte
      {"ABCDEFG", "ABCDEFGXYZWVUTS"},   // one the start of the other
      {"(Blue)12", "(Blue)12345678"},
  };
  const auto drawn = [](TQImageCanvas& canvas, QImage& image, const std::string& text) {
    canvas.FillRect(TRect{0, 0, image.width(), image.height()});
    canvas.TextOut(2, 2, text);
    canvas.Flush();
    return image.copy();
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.First + " / " + c.Second);
    QImage image = Blank(160, 20);
    TQImageCanvas canvas(&image);
    canvas.Font.Color = clRed;
    drawn(canvas, image, c.First);
    const QImage second = drawn(canvas, image, c.Second);

    QImage alone = Blank(160, 20);
    TQImageCanvas fresh(&alone);
    fresh.Font.Color = clRed;
    EXPECT_TRUE(second == drawn(fresh, alone, c.Second)) << "drawn from the other text's cell";
    EXPECT_FALSE(second == drawn(fresh, alone, c.First)) << "the two texts look the same";
  }
}
