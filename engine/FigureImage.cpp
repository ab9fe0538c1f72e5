/*
 * Draws the figure offscreen, over a background filled before any frame.
 */
#include "FigureImage.h"

// FFigure keeps a reference to this canvas, so FPicture must outlive it.
TFigureImage::TFigureImage(int32_t width, int32_t height, double ratio)
    : FPicture(Backend().NewOffscreenPicture(width, height, ratio)), FFigure(FPicture->Canvas(), width, height) {
  TCanvas& canvas = FPicture->Canvas();
  canvas.Brush.Color = clBtnFace;
  canvas.Brush.Style = bsSolid;
  canvas.FillRect(TRect{0, 0, width, height});
}

TBitmapPixels FigurePicture(int frames) {
  TFigureImage figure(403, 403);
  // Two steps from mode 0 give mode 2, edges 1 to 16.
  figure.Engine().NextMode();
  figure.Engine().NextMode();
  for (int i = 0; i < frames; ++i) figure.DrawFrame();
  return figure.Picture();
}
