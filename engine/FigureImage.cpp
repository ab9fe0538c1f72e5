/*
 * Fills the picture with the window's face colour once, lets each frame draw on it through the
 * canvas, and flushes that canvas before handing the image out.
 */
#include "FigureImage.h"

TFigureImage::TFigureImage(int32_t width, int32_t height)
    : FPicture(width, height, QImage::Format_RGB32), FCanvas(&FPicture), FFigure(FCanvas, width, height) {
  const TColor face = ColorToRGB(clBtnFace);
  FPicture.fill(QColor(GetRValue(face), GetGValue(face), GetBValue(face)));
}

const QImage& TFigureImage::Picture() {
  FCanvas.Flush();
  return FPicture;
}

QImage FigurePicture(int frames) {
  TFigureImage figure(403, 403);
  figure.Engine().NextMode();
  figure.Engine().NextMode();
  for (int i = 0; i < frames; ++i) figure.DrawFrame();
  return figure.Picture();
}
