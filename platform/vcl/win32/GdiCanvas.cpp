#include "GdiCanvas.h"

#include <climits>

HFONT TGdiCanvas::NewDefaultFont(bool underline) {
  return CreateFontA(-11, 0, 0, 0, FW_NORMAL, FALSE, underline ? TRUE : FALSE, FALSE, DEFAULT_CHARSET,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                     "MS Shell Dlg 2");
}

TGdiCanvas::TGdiCanvas(HDC dc)
    : FDC(dc), FPen(CreatePen(PS_SOLID, 1, RGB(0, 0, 0))), FFont(NewDefaultFont(false)),
      FOldPen(SelectObject(dc, FPen)), FOldFont(SelectObject(dc, FFont)) {}

TGdiCanvas::~TGdiCanvas() {
  SelectObject(FDC, FOldPen);
  SelectObject(FDC, FOldFont);
  DeleteObject(FPen);
  DeleteObject(FFont);
}

void TGdiCanvas::MoveTo(int32_t x, int32_t y) { MoveToEx(FDC, x, y, nullptr); }

// The system's line leaves its end point out, as the pen position's next line starts there.
void TGdiCanvas::LineTo(int32_t x, int32_t y) {
  Drawing();
  ::LineTo(FDC, x, y);
  Changed();
}

void TGdiCanvas::TextOut(int32_t x, int32_t y, std::string_view text) {
  if (text.empty()) return;
  Drawing();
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
  Drawing();
  const RECT r{rect.Left, rect.Top, rect.Right, rect.Bottom};
  HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(Brush.Color)));
  ::FillRect(FDC, &r, brush);
  DeleteObject(brush);
  Changed();
}
