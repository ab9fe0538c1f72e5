// The GDI canvas on a DIB section, pixel by pixel, as the Qt canvas is tested on its image: fills
// leave the right and bottom edges out, lines are one black pixel wide and leave their end point
// out, label cells hold only the brush and the font colour, and far points are clipped. On a
// surface of another DPI, lines are one logical pixel wide and the face is scaled, still crisp. A
// label with a halo has a ring of it one logical pixel wide round every stroke.
#include "Backend.h"
#include "GdiCanvas.h"
#include "WindowDpi.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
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
  uint32_t* Bits() const { return FBits; }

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

// The pixel's colour as the canvas's colours are written (0x00BBGGRR).
TColor AsColor(uint32_t pixel) { return static_cast<TColor>(RGB(pixel >> 16, (pixel >> 8) & 0xFF, pixel & 0xFF)); }
uint32_t AsPixel(TColor color) {
  const TColor rgb = ColorToRGB(color);
  return (static_cast<uint32_t>(GetRValue(rgb)) << 16) | (static_cast<uint32_t>(GetGValue(rgb)) << 8) | GetBValue(rgb);
}

// A canvas told the surface's pixels fills boxes there itself: the very pixels the system's brush
// makes, box by box over what was drawn before, also boxes reaching past the surface's edges,
// empty and inside-out ones, and a fill of the whole surface after a line the system drew.
TEST(GdiCanvas, FillsIntoTheSurfacesPixelsAreTheSystems) {
  const struct {
    TRect Box;
    TColor Color;
  } fills[] = {
      {{0, 0, 13, 9}, clBtnFace}, {{2, 3, 10, 7}, clRed},   {{-5, -5, 2, 2}, clBlue}, {{11, 6, 40, 30}, clYellow},
      {{5, 5, 5, 9}, clBlack},    {{8, 8, 4, 4}, clBlack},  {{-100, 4, 100, 5}, clAqua},
  };
  TSurface system(13, 9), own(13, 9);
  TGdiCanvas byTheSystem(system.DC());
  TGdiCanvas byItself(own.DC());
  GdiFlush();
  byItself.SetPixels(own.Bits(), own.Width(), own.Height());
  int changes = 0;
  byItself.OnChange = [&] { ++changes; };
  for (TGdiCanvas* canvas : {&byTheSystem, &byItself}) {
    canvas->MoveTo(0, 8);
    canvas->LineTo(12, 0);
    for (const auto& f : fills) {
      canvas->Brush.Color = f.Color;
      canvas->FillRect(f.Box);
    }
    canvas->MoveTo(0, 0);
    canvas->LineTo(12, 8);
  }
  EXPECT_EQ(changes, 7) << "a change told for the lines and every fill that is not empty";
  for (int y = 0; y < own.Height(); ++y)
    for (int x = 0; x < own.Width(); ++x) EXPECT_EQ(own.Pixel(x, y), system.Pixel(x, y)) << x << "," << y;
  EXPECT_EQ(own.Pixel(12, 8), AsPixel(clYellow)) << "the last fill reached the corner";
  byItself.Brush.Color = clGreen;
  byItself.FillRect(TRect{0, 0, own.Width(), own.Height()});
  EXPECT_EQ(own.Colours(0, 0, own.Width(), own.Height()), std::set<uint32_t>{AsPixel(clGreen)});
}

// A white label on the window's light colour, which it hardly stands out from (about 1.1:1), as
// the engine draws it: with a black halo, every pixel next to the ink is ink or halo, so the ink
// stands out at least 3:1 from all round it; the ring is the halo's width (a logical pixel) and no
// more; the cell's box has the solid brush's colour where neither lies, beyond it the surface
// stays. Without a halo the ink touches the window's colour.
TEST(GdiCanvas, AHaloRingsEveryStrokeOfALabel) {
  const struct {
    int Dpi;
    TBrushStyle Style;
    TColor Brush;
    TColor Halo;
  } cases[] = {
      {96, bsSolid, clBtnFace, clBlack},  {96, bsSolid, clYellow, clBlack}, {96, bsClear, clYellow, clBlack},
      {192, bsSolid, clYellow, clBlack},  {192, bsClear, clYellow, clBlack}, {96, bsSolid, clBtnFace, clNone},
  };
  const uint32_t window = AsPixel(clBtnFace), ink = AsPixel(clWhite), halo = AsPixel(clBlack);
  ASSERT_LT(ContrastRatio(clWhite, clBtnFace), 3.0) << "the label needs its halo on this window";
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Dpi << " DPI, brush " << (c.Style == bsSolid ? "solid " : "clear ")
                                    << std::hex << c.Brush << ", halo " << c.Halo);
    TSurface s(120, 60);
    TGdiCanvas canvas(s.DC(), c.Dpi);
    canvas.Brush.Color = clBtnFace;
    canvas.FillRect(TRect{0, 0, s.Width(), s.Height()});
    canvas.Brush.Color = c.Brush;
    canvas.Brush.Style = c.Style;
    canvas.Font.Color = clWhite;
    canvas.Font.Halo = c.Halo;
    const int left = 20, top = 15;
    canvas.TextOut(left, top, "(Wg)");
    SIZE cell{};
    ASSERT_TRUE(GetTextExtentPoint32A(s.DC(), "(Wg)", 4, &cell));
    const int ring = LineWidthForDpi(c.Dpi);
    const auto reaches = [&](int x, int y, uint32_t colour, int within) {
      for (int dy = -within; dy <= within; ++dy)
        for (int dx = -within; dx <= within; ++dx)
          if (x + dx >= 0 && y + dy >= 0 && x + dx < s.Width() && y + dy < s.Height() && s.Pixel(x + dx, y + dy) == colour)
            return true;
      return false;
    };
    int inked = 0, bare = 0, stray = 0, wrong = 0;
    double weakest = 21;
    for (int y = 0; y < s.Height(); ++y)
      for (int x = 0; x < s.Width(); ++x) {
        const uint32_t p = s.Pixel(x, y);
        const bool inCell = x >= left && y >= top && x < left + cell.cx && y < top + cell.cy;
        if (p == ink) {
          ++inked;
          for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
              const uint32_t n = s.Pixel(x + dx, y + dy);
              if (n != ink) weakest = std::min(weakest, ContrastRatio(clWhite, AsColor(n)));
              if (n != ink && n != halo) ++bare;
            }
        } else if (c.Halo != clNone && p == halo) {
          if (!reaches(x, y, ink, ring)) ++stray;  // farther from the ink than the ring's width
        } else if (p != (inCell && c.Style == bsSolid ? AsPixel(c.Brush) : window)) {
          ++wrong;
        }
      }
    ASSERT_GT(inked, 20) << "the label's ink";
    EXPECT_EQ(wrong, 0) << "pixels neither ink, halo, the cell's brush nor the surface";
    if (c.Halo == clNone) {
      EXPECT_GT(bare, 0);
      EXPECT_LT(weakest, 3.0) << "without a halo the ink touches the window's colour";
      continue;
    }
    EXPECT_EQ(bare, 0) << "neighbours of the ink that are neither ink nor halo";
    EXPECT_GE(weakest, 3.0) << "the ink's contrast with what surrounds it";
    EXPECT_EQ(stray, 0) << "halo pixels beyond the ring";
    // The ring is as wide as the halo's width: at that distance from the text's first ink column,
    // on its left, the halo still shows.
    int firstInk = s.Width();
    for (int y = 0; y < s.Height(); ++y)
      for (int x = 0; x < s.Width(); ++x)
        if (s.Pixel(x, y) == ink) firstInk = std::min(firstInk, x);
    int ringLeft = firstInk;
    for (int y = 0; y < s.Height(); ++y)
      for (int x = 0; x < firstInk; ++x)
        if (s.Pixel(x, y) == halo) ringLeft = std::min(ringLeft, x);
    EXPECT_EQ(firstInk - ringLeft, ring) << "the ring's width left of the first stroke";
  }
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
