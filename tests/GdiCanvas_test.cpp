// The GDI canvas on a DIB section, pixel by pixel, as the Qt canvas is tested on its image: fills
// leave the right and bottom edges out, lines are one black pixel wide and leave their end point
// out, label cells hold only the brush and the font colour, and far points are clipped. On a
// surface of another DPI, lines are one logical pixel wide and the face is scaled, still crisp.
#include "Backend.h"
#include "GdiCanvas.h"
#include "WindowDpi.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <set>

namespace {

// A white 32-bit top-down DIB section in a memory context, as the drawing surface holds one.
class TSurface {
public:
  TSurface(int w, int h) : FWidth(w), FHeight(h) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    FDC = CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    FBitmap = CreateDIBSection(FDC, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    FBits = static_cast<uint32_t*>(bits);
    FOld = SelectObject(FDC, FBitmap);
    for (int i = 0; i < w * h; ++i) FBits[i] = 0xFFFFFF;
  }
  ~TSurface() {
    SelectObject(FDC, FOld);
    DeleteObject(FBitmap);
    DeleteDC(FDC);
  }
  HDC DC() const { return FDC; }
  // 0x00RRGGBB of the pixel, after the drawing so far.
  uint32_t Pixel(int x, int y) const {
    GdiFlush();
    return FBits[y * FWidth + x] & 0xFFFFFF;
  }
  std::set<uint32_t> Colours(int left, int top, int right, int bottom) const {
    std::set<uint32_t> colours;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) colours.insert(Pixel(x, y));
    return colours;
  }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }

private:
  int FWidth, FHeight;
  HDC FDC = nullptr;
  HBITMAP FBitmap = nullptr;
  HGDIOBJ FOld = nullptr;
  uint32_t* FBits = nullptr;
};

constexpr uint32_t kWhite = 0xFFFFFF, kBlack = 0, kRed = 0xFF0000, kBlue = 0x0000FF;

TEST(GdiCanvas, FillRectLeavesRightAndBottomEdgesOut) {
  TSurface s(20, 20);
  TGdiCanvas canvas(s.DC());
  canvas.Brush.Color = clRed;
  canvas.FillRect(TRect{2, 3, 10, 12});
  EXPECT_EQ(s.Pixel(2, 3), kRed);
  EXPECT_EQ(s.Pixel(9, 11), kRed);
  EXPECT_EQ(s.Pixel(10, 11), kWhite);
  EXPECT_EQ(s.Pixel(9, 12), kWhite);
  EXPECT_EQ(s.Pixel(1, 3), kWhite);
  canvas.Brush.Color = clBlue;
  canvas.FillRect(TRect{0, 0, 0, 0});
  canvas.FillRect(TRect{5, 5, 5, 9});
  canvas.FillRect(TRect{8, 8, 4, 4});  // turned inside out: nothing either
  EXPECT_EQ(s.Colours(0, 0, 20, 20), (std::set<uint32_t>{kRed, kWhite}));
}

TEST(GdiCanvas, LinesAreOnePixelBlackWithoutTheirEndPoint) {
  TSurface s(30, 30);
  TGdiCanvas canvas(s.DC());
  canvas.MoveTo(5, 5);
  canvas.LineTo(20, 20);
  for (int i = 5; i < 20; ++i) EXPECT_EQ(s.Pixel(i, i), kBlack) << i;
  EXPECT_EQ(s.Pixel(20, 20), kWhite);
  EXPECT_EQ(s.Pixel(6, 5), kWhite);
  EXPECT_EQ(s.Colours(0, 0, 30, 30), (std::set<uint32_t>{kBlack, kWhite}));
  // The pen moved on: the next line starts where the last ended.
  canvas.LineTo(20, 25);
  EXPECT_EQ(s.Pixel(20, 20), kBlack);
  EXPECT_EQ(s.Pixel(20, 24), kBlack);
  EXPECT_EQ(s.Pixel(20, 25), kWhite);
}

TEST(GdiCanvas, TextCellIsOpaqueAndCrispOrClear) {
  const struct {
    TBrushStyle Style;
    std::set<uint32_t> Cell;  // the colours inside the text's cell
  } cases[] = {{bsSolid, {kBlue, 0}}, {bsClear, {kBlue, kWhite}}};
  for (const auto& c : cases) {
    TSurface s(80, 40);
    TGdiCanvas canvas(s.DC());
    canvas.Brush.Color = clBlack;
    canvas.Brush.Style = c.Style;
    canvas.Font.Color = clBlue;
    canvas.TextOut(10, 5, "(LR)");
    // No antialiasing: only the font colour and what lies under the cell, brush or background.
    EXPECT_EQ(s.Colours(10, 5, 28, 16), c.Cell);
    EXPECT_EQ(s.Pixel(9, 5), kWhite);
  }
}

// The rows of column x where the line across the surface is black; the height of the cell of a
// text drawn at (x, 0) on a black brush, and its width.
int LineRows(const TSurface& s, int x) {
  int rows = 0;
  for (int y = 0; y < s.Height(); ++y) rows += s.Pixel(x, y) == kBlack ? 1 : 0;
  return rows;
}

int CellRows(TSurface& s, TGdiCanvas& canvas, int x) {
  canvas.Brush.Color = clBlack;
  canvas.Brush.Style = bsSolid;
  canvas.Font.Color = clBlue;
  canvas.TextOut(x, 0, "(LR)");
  int rows = 0;
  while (rows < s.Height() && s.Pixel(x, rows) != kWhite) ++rows;
  return rows;
}

int CellColumns(const TSurface& s, int x) {
  int columns = 0;
  while (x + columns < s.Width() && s.Pixel(x + columns, 0) != kWhite) ++columns;
  return columns;
}

TEST(GdiCanvas, AtADpiLinesAreOneLogicalPixelWideAndTheFaceIsScaledAndCrisp) {
  TSurface at96(60, 60);
  TGdiCanvas canvas96(at96.DC());
  const int cell96 = CellRows(at96, canvas96, 2);
  ASSERT_GE(cell96, 11);
  for (const TDpiCase& c : kDpiCases) {
    SCOPED_TRACE(c.Dpi);
    TSurface s(120, 120);
    TGdiCanvas canvas(s.DC(), c.Dpi);
    canvas.MoveTo(0, 100);
    canvas.LineTo(120, 100);
    EXPECT_EQ(LineRows(s, 60), c.Line);
    const int cell = CellRows(s, canvas, 2);
    const int scaled = MulDiv(cell96, c.Dpi, 96);
    EXPECT_GE(cell, scaled - 2) << "the cell of the face at " << c.Dpi;
    EXPECT_LE(cell, scaled + 2) << "the cell of the face at " << c.Dpi;
    EXPECT_EQ(s.Colours(2, 0, 2 + CellColumns(s, 2), cell), (std::set<uint32_t>{kBlue, kBlack})) << "no antialiasing";
  }
}

// The surface's DPI changed: the next lines and texts follow it.
TEST(GdiCanvas, ANewDpiRemakesThePenAndTheFace) {
  TSurface s(120, 120);
  TGdiCanvas canvas(s.DC());
  const int cell96 = CellRows(s, canvas, 2);
  canvas.SetDpi(192);
  EXPECT_EQ(canvas.Dpi(), 192);
  canvas.MoveTo(0, 100);
  canvas.LineTo(120, 100);
  EXPECT_EQ(LineRows(s, 60), 2);
  EXPECT_GT(CellRows(s, canvas, 60), cell96 + cell96 / 2);
  canvas.SetDpi(96);
  canvas.MoveTo(0, 110);
  canvas.LineTo(120, 110);
  EXPECT_EQ(LineRows(s, 30), 3) << "two rows of the line at 192, one of the line at 96";
}

TEST(GdiCanvas, PointsOffTheSurfaceAreClipped) {
  TSurface s(10, 10);
  TGdiCanvas canvas(s.DC());
  canvas.MoveTo(-1000, -1000);
  canvas.LineTo(1000, 1000);
  canvas.Font.Color = clRed;
  canvas.TextOut(2000000000, -2000000000, "DN");
  canvas.Brush.Color = clRed;
  canvas.FillRect(TRect{-5, -5, 2, 2});
  EXPECT_EQ(s.Pixel(4, 4), kBlack);
  EXPECT_EQ(s.Pixel(1, 1), kRed);
}

// The backend's text masks (TBackend::RenderText, from which the pixel canvas draws labels) are
// the canvas's face as the canvas draws it: a cell of the text's advance and the face's line, ink
// exactly where the canvas puts the font colour, at every DPI's size of the face. (A glyph may
// reach a pixel past its advance, as "L" does at 17 pixels: the canvas draws that pixel, the mask's
// cell has no room for it.)
TEST(GdiCanvas, TheBackendsTextMasksAreTheCanvasesText) {
  for (const TDpiCase& c : kDpiCases) {
    for (const char* text : {"UL", "(UR)", "(LR)", "LL", "(4)", "Rg"}) {
      SCOPED_TRACE(testing::Message() << c.Dpi << " DPI, " << text);
      TSurface s(120, 60);
      TGdiCanvas canvas(s.DC(), c.Dpi);
      canvas.Brush.Color = clBlack;
      canvas.Font.Color = clBlue;
      canvas.TextOut(0, 0, text);
      const TTextMask mask = Backend().RenderText(text, MulDiv(11, c.Dpi, 96));
      ASSERT_EQ(mask.Width, CellColumns(s, 0));
      int rows = 0;
      while (rows < s.Height() && s.Pixel(0, rows) != kWhite) ++rows;
      ASSERT_EQ(mask.Height, rows);
      ASSERT_EQ(mask.Ink.size(), static_cast<size_t>(mask.Width) * mask.Height);
      int wrong = 0;
      for (int y = 0; y < mask.Height; ++y)
        for (int x = 0; x < mask.Width; ++x) wrong += s.Pixel(x, y) != (mask.Ink[y * mask.Width + x] ? kBlue : kBlack);
      EXPECT_EQ(wrong, 0) << "pixels of the " << mask.Width << "x" << mask.Height << " cell";
    }
  }
}

}  // namespace
