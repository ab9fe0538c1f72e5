#include "FigureImage.h"

#include <algorithm>

TFigureImage::TFigureImage(int32_t width, int32_t height)
    : FPicture(NewBitmapPixels(width, height)), FCanvas(&FPicture), FFigure(FCanvas, width, height) {
  const uint32_t face = PixelOf(clBtnFace);
  for (int32_t y = 0; y < BitmapPixelsHeight(FPicture); ++y) std::fill_n(BitmapPixelsRow(FPicture, y), width, face);
}

TBitmapPixels FigurePicture(int frames) {
  TFigureImage figure(403, 403);
  figure.Engine().NextMode();
  figure.Engine().NextMode();
  for (int i = 0; i < frames; ++i) figure.DrawFrame();
  return figure.Picture();
}
