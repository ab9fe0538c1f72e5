// The drawing surface: shows its picture unscaled from its top-left corner, with the colour of the
// picture's bottom-left pixel left transparent so what lies beneath shows through. Whoever draws
// renders into the picture through Canvas(); painting only copies the picture to the screen.
// The picture is the backend's (TPictureBackend); the control is the same on every platform.
#pragma once

#include "Bitmap.h"
#include "Canvas.h"
#include "Controls.h"
#include "Forms.h"
#include "TouchGestures.h"

#include <cstdint>
#include <memory>
#include <vector>

class TImage : public TFormControl, public TControl {
public:
  explicit TImage(TCustomForm* parent);
  ~TImage() override;

  // The picture's canvas; the first request makes the picture at the control's size.
  TCanvas* Canvas();
  // The picture as last drawn, its drawing done (empty until the canvas was first requested). It
  // holds its pixels until the next call; whoever keeps or hands on the picture copies it.
  const TBitmap& Picture();

  // As the engine sees the control: the picture's size in the screen's pixels, the control's size
  // times the screen's scale (rounded), so the figure is drawn as sharp as the screen shows it.
  // At a scale of 1 it is the control's size.
  int32_t ClientWidth() const override { return FPicture->PixelSize().Width; }
  int32_t ClientHeight() const override { return FPicture->PixelSize().Height; }
  void FitPicture() override;

  // With alClient the control fills its window's client area, before the window's OnResize.
  void SetAlign(TAlign align) { SetAlignment(align); }
  // Areas where the mouse belongs to the controls beneath (for instance labels) instead.
  void SetPassThrough(const std::vector<TRect>& areas) { FPicture->SetPassThrough(areas); }

  // A click, or a tap on a touch screen.
  TNotifyEvent OnClick;
  // A press; a long press on a touch screen comes as the right button's.
  TMouseEvent OnMouseDown;
  TWheelEvent OnWheel;
  TZoomEvent OnPinch;
  // The picture can be held: a left press that moves, or one finger, drags it; the pointer shows
  // an open hand over the picture and a closed one while it is held.
  void SetOnDrag(TDragEvent handler);

private:
  void ButtonDown(TMouseButton button, int32_t x, int32_t y) override;
  void Click() override;
  void Dragged(TMotion motion) override;
  void DragEnded() override;
  void Wheeled(double notches) override;
  void Pinched(double factor) override;
  void Touched(TTouchPhase phase, int32_t id, int32_t x, int32_t y) override;

  TDragEvent FOnDrag;
  TTouchGestures FGestures;

  std::unique_ptr<TPictureBackend> FPicture;
  bool FCanvasMade = false;
  // The picture as handed out by Picture().
  TBitmap FHandedOut;
};
