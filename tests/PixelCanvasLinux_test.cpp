// The pixel canvas on Linux, over a Qt picture with the text of Qt's engine: fills, opaque label
// cells and lines, pixel by pixel, with no window.
#include "PixelCanvas.h"

#include "QtWidgets.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QRegion>

#include <functional>
#include <optional>
#include <set>
#include <string>

namespace {

QImage Blank(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}

QRgb Rgb(TColor color) { return ToQRgb(color) & 0xFFFFFFu; }

std::set<QRgb> ColoursIn(const QImage& image, const QRect& area) {
  std::set<QRgb> colours;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) colours.insert(image.pixel(x, y) & 0xFFFFFF);
  return colours;
}

TEST(PixelCanvasLinux, FillRectLeavesRightAndBottomEdgesOut) {
  QImage image = Blank(20, 20);
  TPixelCanvas canvas(&image);
  canvas.Brush.Color = clRed;
  canvas.FillRect(TRect{2, 3, 10, 12});
  EXPECT_EQ(image.pixel(2, 3) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(image.pixel(9, 11) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(image.pixel(10, 11) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(image.pixel(9, 12) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(image.pixel(1, 3) & 0xFFFFFF, 0xFFFFFFu);
  // An empty rectangle fills nothing.
  canvas.Brush.Color = clBlue;
  canvas.FillRect(TRect{0, 0, 0, 0});
  canvas.FillRect(TRect{5, 5, 5, 9});
  EXPECT_EQ(ColoursIn(image, QRect(0, 0, 20, 20)), (std::set<QRgb>{0xFF0000u, 0xFFFFFFu}));
}

TEST(PixelCanvasLinux, TextCellIsOpaqueAndCrisp) {
  QImage image = Blank(80, 40);
  TPixelCanvas canvas(&image);
  canvas.MoveTo(0, 10);
  canvas.LineTo(79, 10);  // an edge under the label
  canvas.Brush.Color = clBtnFace;
  canvas.Brush.Style = bsSolid;
  canvas.Font.Color = clBlue;
  canvas.TextOut(10, 5, "(LR)");
  const QRgb faceRgb = Rgb(clBtnFace);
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

TEST(PixelCanvasLinux, LinesAreOnePixelBlack) {
  QImage image = Blank(30, 30);
  TPixelCanvas canvas(&image);
  canvas.MoveTo(5, 5);
  canvas.LineTo(20, 20);
  for (int i = 5; i < 20; ++i) EXPECT_EQ(image.pixel(i, i) & 0xFFFFFF, 0u) << i;
  EXPECT_EQ(image.pixel(6, 5) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(ColoursIn(image, QRect(0, 0, 30, 30)), (std::set<QRgb>{0u, 0xFFFFFFu}));
  // The pen moved on: the next line starts where the last ended.
  canvas.LineTo(20, 25);
  EXPECT_EQ(image.pixel(20, 22) & 0xFFFFFF, 0u);
}

TEST(PixelCanvasLinux, PointsOffTheImageAreClipped) {
  QImage image = Blank(10, 10);
  TPixelCanvas canvas(&image);
  canvas.MoveTo(-1000, -1000);
  canvas.LineTo(1000, 1000);
  canvas.Font.Color = clRed;
  canvas.TextOut(2000000000, -2000000000, "DN");
  EXPECT_EQ(image.pixel(4, 4) & 0xFFFFFF, 0u);
}

}  // namespace

namespace {

// A picture handed out shares its pixels with the canvas's until the canvas draws again: the
// drawing, and the clear that puts back only what was drawn since, go to the canvas's own copy.
TEST(PixelCanvasLinux, APictureSharedWithACopyIsDrawnOnAlone) {
  QImage image = Blank(10, 10);
  TPixelCanvas canvas(&image);
  canvas.Brush.Color = clRed;
  canvas.FillRect(TRect{0, 0, 10, 10});
  canvas.MoveTo(0, 5);
  canvas.LineTo(9, 5);
  const QImage handedOut = image;  // shares the pixels, as a bitmap of the picture does
  canvas.FillRect(TRect{0, 0, 10, 10});  // puts back the line's pixels only
  EXPECT_EQ(handedOut.pixel(3, 5) & 0xFFFFFF, 0x000000u) << "the copy lost the line it saw";
  EXPECT_EQ(image.pixel(3, 5) & 0xFFFFFF, 0xFF0000u);
  const QImage again = image;
  canvas.Brush.Color = clBlue;
  canvas.FillRect(TRect{0, 0, 10, 10});
  EXPECT_EQ(again.pixel(3, 3) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(image.pixel(3, 3) & 0xFFFFFF, 0x0000FFu);
  // A new picture on the same canvas.
  QImage other = Blank(4, 4);
  canvas.SetPicture(&other);
  canvas.FillRect(TRect{0, 0, 4, 4});
  EXPECT_EQ(other.pixel(1, 1) & 0xFFFFFF, 0x0000FFu);
}

}  // namespace

// A label cell is known by its whole text: texts that share their first bytes each get their own
// cell, drawn exactly as a canvas that never saw the other one draws it.
TEST(PixelCanvasLinux, TextsSharingTheirStartKeepTheirOwnCells) {
  const struct {
    std::string First, Second;
  } cases[] = {
      {"ABCDEFGH", "ABCDEFGI"},         // the same length, apart in the eighth byte
      {"ABCDEFG", "ABCDEFGXYZWVUTS"},   // one the start of the other
      {"(Blue)12", "(Blue)12345678"},
  };
  const auto drawn = [](TPixelCanvas& canvas, QImage& image, const std::string& text) {
    canvas.FillRect(TRect{0, 0, image.width(), image.height()});
    canvas.TextOut(2, 2, text);
    return image.copy();
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.First + " / " + c.Second);
    QImage image = Blank(160, 20);
    TPixelCanvas canvas(&image);
    canvas.Font.Color = clRed;
    drawn(canvas, image, c.First);
    const QImage second = drawn(canvas, image, c.Second);

    QImage alone = Blank(160, 20);
    TPixelCanvas fresh(&alone);
    fresh.Font.Color = clRed;
    EXPECT_TRUE(second == drawn(fresh, alone, c.Second)) << "drawn from the other text's cell";
    EXPECT_FALSE(second == drawn(fresh, alone, c.First)) << "the two texts look the same";
  }
}

namespace {

QRect Bounds(const QImage& image, QRgb colour) {
  QRect box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) == colour) box |= QRect(x, y, 1, 1);
  return box;
}

}  // namespace

// On a screen of a higher scale a line is as wide as the ratio rounded, at least one pixel.
TEST(PixelCanvasLinux, LinesAreAsWideAsTheRatioRounded) {
  const struct {
    qreal Ratio;
    int Width;
  } cases[] = {{1, 1}, {1.25, 1}, {1.5, 2}, {2, 2}, {3, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Ratio);
    QImage image = Blank(40, 40);
    TPixelCanvas canvas(&image);
    canvas.SetPixelRatio(c.Ratio);
    canvas.MoveTo(5, 10);
    canvas.LineTo(30, 10);  // across
    canvas.MoveTo(20, 15);
    canvas.LineTo(20, 35);  // down
    int across = 0, down = 0;
    for (int y = 0; y < 15; ++y) across += (image.pixel(12, y) & 0xFFFFFF) == 0;
    for (int x = 15; x < 40; ++x) down += (image.pixel(x, 25) & 0xFFFFFF) == 0;
    EXPECT_EQ(across, c.Width);
    EXPECT_EQ(down, c.Width);
    EXPECT_EQ(ColoursIn(image, image.rect()), (std::set<QRgb>{0u, 0xFFFFFFu}));
  }
}

// The text grows with the ratio and stays crisp: only the font colour on the brush.
TEST(PixelCanvasLinux, TextGrowsWithTheRatio) {
  const auto label = [](qreal ratio) {
    QImage image = Blank(120, 60);
    TPixelCanvas canvas(&image);
    canvas.SetPixelRatio(ratio);
    canvas.Brush.Color = clWhite;
    canvas.Font.Color = clRed;
    canvas.TextOut(4, 4, "(UL)");
    EXPECT_EQ(ColoursIn(image, image.rect()), (std::set<QRgb>{0xFF0000u, 0xFFFFFFu})) << ratio;
    return Bounds(image, 0xFF0000u);
  };
  const QRect one = label(1), two = label(2), half = label(1.5);
  ASSERT_FALSE(one.isEmpty());
  EXPECT_NEAR(two.height(), 2 * one.height(), 2);
  EXPECT_NEAR(two.width(), 2 * one.width(), 3);
  EXPECT_NEAR(half.height(), 1.5 * one.height(), 2);
}

// A frame starts by clearing the whole image, and the canvas then refills only what it drew
// since the last clear in that colour. Whatever came before, an image just cleared is the clear
// colour all over, and every pixel a call changes lies in the area the canvas then reports.
TEST(PixelCanvasLinux, ClearsAndReportedAreasFollowTheDrawing) {
  using TDraw = std::function<void(TPixelCanvas&)>;
  const auto clear = [](TColor colour) -> TDraw {
    return [colour](TPixelCanvas& c) {
      c.Brush.Color = colour;
      c.Brush.Style = bsSolid;
      c.FillRect(TRect{-5, -5, 100, 100});  // the whole image and beyond
    };
  };
  const struct {
    const char* Name;
    TDraw Draw;
    std::optional<TColor> Clears;
  } steps[] = {
      {"clear", clear(clBtnFace), clBtnFace},
      {"line", [](TPixelCanvas& c) { c.MoveTo(3, 4); c.LineTo(50, 30); }, {}},
      {"label partly off the image", [](TPixelCanvas& c) { c.Font.Color = clRed; c.TextOut(45, 30, "(LR)"); }, {}},
      {"line through the image", [](TPixelCanvas& c) { c.MoveTo(-100, 10); c.LineTo(100, 12); }, {}},
      {"part fill", [](TPixelCanvas& c) { c.Brush.Color = clBlue; c.FillRect(TRect{5, 5, 9, 9}); }, {}},
      {"clear again", clear(clBtnFace), clBtnFace},
      {"clear of a clear", clear(clBtnFace), clBtnFace},
      {"line", [](TPixelCanvas& c) { c.MoveTo(59, 0); c.LineTo(0, 39); }, {}},
      {"clear in another colour", clear(clYellow), clYellow},
      {"label", [](TPixelCanvas& c) { c.Font.Color = clBlue; c.TextOut(-3, -2, "UL"); }, {}},
      {"clear back", clear(clBtnFace), clBtnFace},
  };
  for (const qreal ratio : {1.0, 2.0}) {
    QImage image = Blank(60, 40);
    TPixelCanvas canvas(&image);
    canvas.SetPixelRatio(ratio);
    int told = 0;
    canvas.OnChange = [&] { ++told; };
    for (const auto& step : steps) {
      SCOPED_TRACE(std::string(step.Name) + " at ratio " + std::to_string(ratio));
      const QImage before = image.copy();
      told = 0;
      step.Draw(canvas);
      const TRect r = canvas.TakeChanged();
      const QRect reported(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
      EXPECT_EQ(told > 0, !reported.isEmpty()) << "told of a change without saying where, or the other way";
      int outside = 0;
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
          if (image.pixel(x, y) != before.pixel(x, y) && !reported.contains(QPoint(x, y))) ++outside;
      EXPECT_EQ(outside, 0) << "pixels changed outside the reported area";
      if (step.Clears) {
        EXPECT_EQ(ColoursIn(image, image.rect()), (std::set<QRgb>{Rgb(*step.Clears)}));
      }
    }
  }
}

// An image given a new size behind the canvas's back is cleared whole, not from what was drawn on
// the image before.
TEST(PixelCanvasLinux, AnImageResizedBehindItsBackIsClearedWhole) {
  QImage image = Blank(40, 30);
  TPixelCanvas canvas(&image);
  canvas.Brush.Color = clBtnFace;
  canvas.FillRect(TRect{0, 0, 40, 30});
  canvas.MoveTo(0, 0);
  canvas.LineTo(39, 29);
  image = Blank(60, 50);
  canvas.FillRect(TRect{0, 0, 60, 50});
  EXPECT_EQ(ColoursIn(image, image.rect()), (std::set<QRgb>{Rgb(clBtnFace)}));
}
