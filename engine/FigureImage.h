// The figure drawn without any window on a picture of Qt's (Figure.h over a QImage): for the
// Linux tools, tests and benchmarks; the engine's timer is left off, so frames come only when
// asked for.
#pragma once

#include "Figure.h"
#include "QImageCanvas.h"

#include <QImage>

class TFigureImage {
public:
  // A picture of width x height (the figure's size follows the height), in the window's colour.
  TFigureImage(int32_t width, int32_t height);

  TFigure& Figure() { return FFigure; }
  TTetra& Engine() { return FFigure.Engine(); }
  // One frame, as a tick draws it.
  void DrawFrame() { FFigure.DrawFrame(); }
  // The picture as last drawn.
  const QImage& Picture();

private:
  QImage FPicture;
  TQImageCanvas FCanvas;
  TFigure FFigure;
};

// The picture the window shows a few frames into the spin, with both tetrahedra and the diagonals
// (every colour of the figure), at the window's 403 x 403.
QImage FigurePicture(int frames = 5);
