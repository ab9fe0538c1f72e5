// For the tests and the benchmark: the picture the window shows, drawn by the engine on a 403 x 403
// image as the drawing surface holds it.
#pragma once

#include "DrawTetra.h"
#include "QImageCanvas.h"

#include <QImage>
#include <QObject>

inline QImage FigurePicture(int frames = 5) {
  class TForm_ : public TForm {
  public:
    TColor Color() const override { return clBtnFace; }
    bool DoubleBuffered() const override { return false; }
    void SetDoubleBuffered(bool) override {}
    TComponent* AsComponent() override { return &FOwner; }
    QObject FOwner;
  };
  class TControl_ : public TControl {
  public:
    int32_t ClientWidth() const override { return 403; }
    int32_t ClientHeight() const override { return 403; }
  };
  QImage image(403, 403, QImage::Format_RGB32);
  TQImageCanvas canvas(&image);
  TForm_ form;
  TControl_ box;
  TTetra tetra(&form, &box, &canvas, 4, 0, 0);
  tetra.NextMode();
  tetra.NextMode();  // both tetrahedra and the diagonals: every colour of the figure
  for (int i = 0; i < frames; ++i) tetra.DrawFrame();
  canvas.Flush();
  return image;
}
