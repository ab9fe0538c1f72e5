// The figure drawn without any window: the engine on a picture of its own, as the drawing surface
// would hold it. For tools, tests and benchmarks; the engine's timer is left off, so frames come
// only when asked for.
#pragma once

#include "DrawTetra.h"
#include "QImageCanvas.h"

#include <QImage>
#include <QObject>

#include <functional>
#include <memory>

class TFigureImage {
public:
  // A picture of width x height (the figure's size follows the height), in the window's colour.
  TFigureImage(int32_t width, int32_t height);
  ~TFigureImage();
  TFigureImage(const TFigureImage&) = delete;
  TFigureImage& operator=(const TFigureImage&) = delete;

  TTetra& Engine() { return *FTetra; }
  // One frame, as a tick draws it.
  void DrawFrame();
  // The picture as last drawn.
  const QImage& Picture();

  // Told the screen point of every vertex label as it is drawn, in drawing order.
  std::function<void(int32_t x, int32_t y)> OnLabel;

private:
  class TWindowView;
  class TSurfaceView;
  class TLabelWatch;

  QImage FPicture;
  TQImageCanvas FCanvas;
  std::unique_ptr<TLabelWatch> FWatch;
  std::unique_ptr<TWindowView> FWindow;
  std::unique_ptr<TSurfaceView> FSurface;
  std::unique_ptr<TTetra> FTetra;
};

// The picture the window shows a few frames into the spin, with both tetrahedra and the diagonals
// (every colour of the figure), at the window's 403 x 403.
QImage FigurePicture(int frames = 5);
