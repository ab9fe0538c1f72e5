// The figure drawn without any window on a picture of our own pixels (Figure.h over the pixel
// canvas), for the tools, tests and benchmarks; the engine's timer is left off, so frames come
// only when asked for. Text comes from the platform's backend, as in the window.
#pragma once

#include "BitmapPixels.h"
#include "Figure.h"
#include "PixelCanvas.h"

class TFigureImage {
public:
  // A picture of width x height (the figure's size follows the height), in the window's colour.
  TFigureImage(int32_t width, int32_t height);

  TFigure& Figure() { return FFigure; }
  TTetra& Engine() { return FFigure.Engine(); }
  // One frame, as a tick draws it.
  void DrawFrame() { FFigure.DrawFrame(); }
  // The picture as last drawn.
  const TBitmapPixels& Picture() const { return FPicture; }

private:
  TBitmapPixels FPicture;
  TPixelCanvas FCanvas;
  TFigure FFigure;
};

// The picture the window shows a few frames into the spin, with both tetrahedra and the diagonals
// (every colour of the figure), at the window's 403 x 403.
TBitmapPixels FigurePicture(int frames = 5);
