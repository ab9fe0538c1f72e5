// The drawing surface: shows its picture unscaled from its top-left corner, with the colour of the
// picture's bottom-left pixel left transparent so what lies beneath shows through. The picture is
// a 32-bit top-down DIB section; whoever draws renders into it through Canvas(), and painting
// only copies it to the window.
#pragma once

#include "Controls.h"
#include "Forms.h"
#include "GdiCanvas.h"

#include <windows.h>

#include <cstdint>
#include <memory>
#include <vector>

class TImage : public TGraphicControl, public TControl {
public:
  explicit TImage(TCustomForm* parent);
  ~TImage() override;

  // The picture's canvas; the first request makes the picture at the control's size.
  TGdiCanvas* Canvas();
  // The picture as last drawn (none until the canvas was first requested), its drawing done. It is
  // taken out of the canvas's context, so that the system may read it (GetDIBits must not be given
  // a bitmap selected into a context); the next drawing or painting puts it back.
  HBITMAP Picture();

  int32_t ClientWidth() const override { return Width(); }
  int32_t ClientHeight() const override { return Height(); }
  void FitPicture() override;

  // Areas where the mouse belongs to the controls beneath (for instance labels) instead.
  void SetPassThrough(const std::vector<TRect>& areas) { FPassThrough = areas; }

  TNotifyEvent OnClick;
  TMouseEvent OnMouseDown;

  void Paint(HDC dc) override;
  bool Contains(int32_t x, int32_t y) const override;
  void MouseDown(TMouseButton button, int32_t x, int32_t y, bool doubleClick) override;
  void MouseUp(TMouseButton button, int32_t x, int32_t y) override;

private:
  void NewPicture(int32_t width, int32_t height);
  void SelectPicture();
  void PictureChanged();

  HDC FDC = nullptr;  // holds the picture while the canvas draws on it
  HGDIOBJ FFirstBitmap = nullptr;
  HBITMAP FPicture = nullptr;
  const uint32_t* FBits = nullptr;
  int32_t FPictureWidth = 0;
  int32_t FPictureHeight = 0;
  std::unique_ptr<TGdiCanvas> FCanvas;
  std::vector<TRect> FPassThrough;
  bool FPictureSelected = false;
  bool FShownStale = false;
  bool FLeftPressed = false;
};
