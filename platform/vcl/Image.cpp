/*
 * Turns mouse and touch input into the control's events and draws through the backend's picture.
 * Mouse events arrive by the TFormControl overrides. Touches go to FGestures, whose callbacks lead
 * to the same handlers.
 */
#include "Image.h"

#include <utility>

TImage::TImage(TCustomForm* parent) : TFormControl(parent), FPicture(parent->Window().NewPicture(*this)) {
  SetElement(FPicture.get());
  FGestures.OnTap = [this] { Click(); };
  // Calls FOnDrag directly, not Dragged(), so a finger leaves the pointer's shape alone.
  FGestures.OnDrag = [this](TMotion motion) {
    if (FOnDrag) FOnDrag(this, motion.Dx, motion.Dy);
  };
  FGestures.OnPinch = [this](double factor) { Pinched(factor); };
  // The gesture passes no position, so OnMouseDown gets (0, 0) for it.
  FGestures.OnLongPress = [this] { ButtonDown(mbRight, 0, 0); };
}

TImage::~TImage() = default;

TCanvas* TImage::Canvas() {
  FCanvasMade = true;
  return FPicture->Canvas();
}

const TBitmap& TImage::Picture() {
  if (FCanvasMade) FPicture->CopyPicture(FHandedOut);
  return FHandedOut;
}

void TImage::FitPicture() {
  if (FCanvasMade) FPicture->FitPicture();
}

void TImage::ButtonDown(TMouseButton button, int32_t x, int32_t y) {
  if (OnMouseDown) OnMouseDown(this, button, x, y);
}

void TImage::Click() {
  if (OnClick) OnClick(this);
}

void TImage::SetOnDrag(TDragEvent handler) {
  FOnDrag = std::move(handler);
  FPicture->SetCursor(FOnDrag ? crOpenHand : crDefault);
}

void TImage::Dragged(TMotion motion) {
  if (!FOnDrag) return;
  FPicture->SetCursor(crClosedHand);
  FOnDrag(this, motion.Dx, motion.Dy);
}

// A handler may clear FOnDrag during the drag, so the shape is chosen afresh.
void TImage::DragEnded() { FPicture->SetCursor(FOnDrag ? crOpenHand : crDefault); }

void TImage::Wheeled(double notches) {
  if (OnWheel) OnWheel(this, notches);
}

void TImage::Pinched(double factor) {
  if (OnPinch) OnPinch(this, factor);
}

void TImage::Touched(TTouchPhase phase, int32_t id, int32_t x, int32_t y) { FGestures.Touch(phase, id, x, y); }
