// The figure drawn without any window on a picture off screen (Figure.h over the backend's
// off-screen picture, which draws as the window's drawing does), for the recordings, the tools,
// tests and benchmarks; the engine's timer is left off, so frames come only when asked for. Text
// comes from the platform's backend, as in the window.
#pragma once

#include "Backend.h"
#include "BitmapPixels.h"
#include "Figure.h"

#include <memory>

class TFigureImage {
public:
  // A picture of width x height pixels (the figure's size follows the height), in the window's
  // colour, drawn at the ratio of picture pixels to the window's logical ones (line widths, text).
  TFigureImage(int32_t width, int32_t height, double ratio = 1.0);

  TFigure& Figure() { return FFigure; }
  TTetra& Engine() { return FFigure.Engine(); }
  // One frame, as a tick draws it.
  void DrawFrame() { FFigure.DrawFrame(); }
  // The picture as last drawn.
  const TBitmapPixels& Picture() const { return FPicture->Pixels(); }

private:
  std::unique_ptr<TOffscreenPicture> FPicture;
  TFigure FFigure;
};

// The picture the window shows a few frames into the spin, with both tetrahedra and the diagonals
// (every colour of the figure), at the window's 403 x 403.
TBitmapPixels FigurePicture(int frames = 5);
