#include "GdiCanvas.h"

#include <algorithm>
#include <climits>
#include <cstdint>

TGdiCanvas::TGdiCanvas(HDC dc, int dpi) : FDC(dc) { SetDpi(dpi); }

TGdiCanvas::~TGdiCanvas() {
  SelectObject(FDC, FOldPen);
  SelectObject(FDC, FOldFont);
  DeleteObject(FPen);
  DeleteObject(FFont);
}

// The new pen and face go into the context in place of the old, which are then deleted; the
// context's own pen and font, kept from the first time, go back when the canvas goes.
void TGdiCanvas::SetDpi(int dpi) {
  if (dpi == FDpi) return;
  const HPEN pen = CreatePen(PS_SOLID, LineWidthForDpi(dpi), RGB(0, 0, 0));
  const HFONT font = NewFontForDpi(kCanvasFace, dpi);
  const HGDIOBJ oldPen = SelectObject(FDC, pen);
  const HGDIOBJ oldFont = SelectObject(FDC, font);
  if (FPen == nullptr) {
    FOldPen = oldPen;
    FOldFont = oldFont;
  } else {
    DeleteObject(FPen);
    DeleteObject(FFont);
  }
  FDpi = dpi;
  FPen = pen;
  FFont = font;
}

void TGdiCanvas::MoveTo(int32_t x, int32_t y) { MoveToEx(FDC, x, y, nullptr); }

// The system's line leaves its end point out, as the pen position's next line starts there.
void TGdiCanvas::LineTo(int32_t x, int32_t y) {
  ::LineTo(FDC, x, y);
  Changed();
}

namespace {

// A place moved by a few pixels, held within the range of places.
int Moved(int32_t place, int by) {
  return static_cast<int>(std::clamp<int64_t>(int64_t{place} + by, INT32_MIN, INT32_MAX));
}

}  // namespace

// With a halo, the cell is filled first (a solid brush), then the text is drawn in the halo's
// colour moved by up to the ring's width (one logical pixel, the line's width at the DPI) every
// way, and last in its own colour where it belongs: the ring then lies round every stroke, also
// past the cell's edges.
void TGdiCanvas::TextOut(int32_t x, int32_t y, std::string_view text) {
  if (text.empty()) return;
  const int count = text.size() > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(text.size());
  const bool halo = Font.Halo != clNone;
  if (Brush.Style == bsSolid && !halo) {
    SetBkMode(FDC, OPAQUE);
    SetBkColor(FDC, static_cast<COLORREF>(ColorToRGB(Brush.Color)));
  } else {
    SetBkMode(FDC, TRANSPARENT);
  }
  if (halo) {
    if (Brush.Style == bsSolid) {
      SIZE cell{0, 0};
      GetTextExtentPoint32A(FDC, text.data(), count, &cell);
      const RECT r{x, y, static_cast<LONG>(int64_t{x} + cell.cx), static_cast<LONG>(int64_t{y} + cell.cy)};
      SetBkColor(FDC, static_cast<COLORREF>(ColorToRGB(Brush.Color)));
      ExtTextOutA(FDC, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);  // the cell in the brush's colour
    }
    SetTextColor(FDC, static_cast<COLORREF>(ColorToRGB(Font.Halo)));
    const int ring = LineWidthForDpi(FDpi);
    for (int dy = -ring; dy <= ring; ++dy)
      for (int dx = -ring; dx <= ring; ++dx)
        if (dx != 0 || dy != 0) TextOutA(FDC, Moved(x, dx), Moved(y, dy), text.data(), count);
  }
  SetTextColor(FDC, static_cast<COLORREF>(ColorToRGB(Font.Color)));
  TextOutA(FDC, x, y, text.data(), count);
  Changed();
}

void TGdiCanvas::FillRect(const TRect& rect) {
  if (rect.Left >= rect.Right || rect.Top >= rect.Bottom) return;
  if (FBits != nullptr) {
    const TColor rgb = ColorToRGB(Brush.Color);  // 0x00BBGGRR
    const uint32_t pixel =
        (static_cast<uint32_t>(GetRValue(rgb)) << 16) | (static_cast<uint32_t>(GetGValue(rgb)) << 8) | GetBValue(rgb);
    const int32_t left = std::max(rect.Left, 0), right = std::min(rect.Right, FWidth);
    const int32_t top = std::max(rect.Top, 0), bottom = std::min(rect.Bottom, FHeight);
    GdiFlush();  // the system's drawing done before these pixels are written
    for (int32_t y = top; y < bottom && left < right; ++y)
      std::fill(FBits + static_cast<size_t>(y) * FWidth + left, FBits + static_cast<size_t>(y) * FWidth + right, pixel);
    Changed();
    return;
  }
  const RECT r{rect.Left, rect.Top, rect.Right, rect.Bottom};
  HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(Brush.Color)));
  ::FillRect(FDC, &r, brush);
  DeleteObject(brush);
  Changed();
}
