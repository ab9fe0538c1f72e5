#include "Image.h"

TImage::TImage(TCustomForm* parent) : TFormControl(parent), FPicture(parent->Window().NewPicture(*this)) {
  SetElement(FPicture.get());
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
