// A canvas over a device context of the drawing system, in practice a memory context holding the
// drawing surface's DIB section: lines in a black pen one logical pixel wide, text in the window's
// face ("MS Shell Dlg 2", 8 point) without antialiasing, so a frame keeps its few exact colours.
// The surface is in device pixels: the pen's width and the face's size follow its DPI (at 96 a
// 1-pixel pen and an 11-pixel face). A text with a halo (TFont::Halo) gets a ring of it one
// logical pixel wide round every stroke. The context is borrowed and must outlive the canvas; the
// pen and font are the canvas's own.
#pragma once

#include "Canvas.h"
#include "Win32Scale.h"

#include <functional>

// The window's face: 11 pixels high at 96 pixels per inch (8 point).
inline const TFontFace kCanvasFace{"MS Shell Dlg 2", -11, false};

class TGdiCanvas : public TCanvas {
public:
  explicit TGdiCanvas(HDC dc, int dpi = kLogicalDpi);
  ~TGdiCanvas() override;
  TGdiCanvas(const TGdiCanvas&) = delete;
  TGdiCanvas& operator=(const TGdiCanvas&) = delete;

  void MoveTo(int32_t x, int32_t y) override;
  void LineTo(int32_t x, int32_t y) override;
  void TextOut(int32_t x, int32_t y, std::string_view text) override;
  void FillRect(const TRect& rect) override;

  // The surface's DPI, which sizes the pen and the face from the next drawing call on.
  void SetDpi(int dpi);
  int Dpi() const { return FDpi; }

  // The surface's own pixels (0x00RRGGBB, top-down rows of width), where the context draws
  // without a clip region or an origin of its own: the canvas fills boxes there itself, the same
  // pixels as the system's solid brush makes, without the more than 100 microseconds a clear
  // of the whole surface takes under Wine. Null (the start) leaves every fill to the system.
  void SetPixels(uint32_t* bits, int32_t width, int32_t height) {
    FBits = bits;
    FWidth = width;
    FHeight = height;
  }

  // Called after each drawing call, so whoever shows the surface knows to show it again.
  std::function<void()> OnChange;

private:
  void Changed() {
    if (OnChange) OnChange();
  }

  HDC FDC;
  int FDpi = 0;
  HPEN FPen = nullptr;
  HFONT FFont = nullptr;
  uint32_t* FBits = nullptr;
  int32_t FWidth = 0, FHeight = 0;
  HGDIOBJ FOldPen = nullptr;
  HGDIOBJ FOldFont = nullptr;
};
