#include "GdiCanvas.h"

#include <climits>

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

void TGdiCanvas::TextOut(int32_t x, int32_t y, std::string_view text) {
  if (text.empty()) return;
  SetTextColor(FDC, static_cast<COLORREF>(ColorToRGB(Font.Color)));
  if (Brush.Style == bsSolid) {
    SetBkMode(FDC, OPAQUE);
    SetBkColor(FDC, static_cast<COLORREF>(ColorToRGB(Brush.Color)));
  } else {
    SetBkMode(FDC, TRANSPARENT);
  }
  const int count = text.size() > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(text.size());
  TextOutA(FDC, x, y, text.data(), count);
  Changed();
}

void TGdiCanvas::FillRect(const TRect& rect) {
  if (rect.Left >= rect.Right || rect.Top >= rect.Bottom) return;
  const RECT r{rect.Left, rect.Top, rect.Right, rect.Bottom};
  HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(Brush.Color)));
  ::FillRect(FDC, &r, brush);
  DeleteObject(brush);
  Changed();
}
