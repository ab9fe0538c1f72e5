// The drawing surface: shows its picture unscaled from its top-left corner, with the colour of the
// picture's bottom-left pixel left transparent so what lies beneath shows through. Whoever draws
// renders into the picture through Canvas(); painting only copies the picture to the screen.
#pragma once

#include "Controls.h"
#include "QImageCanvas.h"

#include <QImage>
#include <QRegion>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class TImage : public QWidget, public TObject, public TControl {
public:
  explicit TImage(QWidget* parent);

  // The picture's canvas; the first request makes the picture at the control's size.
  TQImageCanvas* Canvas();
  // The picture as last drawn (empty until the canvas was first requested).
  const QImage& Picture();

  int32_t ClientWidth() const override { return width(); }
  int32_t ClientHeight() const override { return height(); }
  void FitPicture() override;

  void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height);
  // With alClient the control fills its window's client area, before the window's OnResize.
  void SetAlign(TAlign align);

  // Areas where the mouse belongs to the controls beneath (for instance labels) instead.
  void SetPassThrough(const std::vector<TRect>& areas);

  TNotifyEvent OnClick;
  TMouseEvent OnMouseDown;

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void NewPicture(int w, int h);
  void PictureChanged();
  void ButtonDown(QMouseEvent* event);
  void UpdateMask();

  QImage FPicture;
  // The picture as the screen shows it, its transparent colour cleared; made again only after the
  // picture has changed, so a repaint of an unchanged picture only copies it.
  QImage FShown;
  bool FShownStale = true;
  std::unique_ptr<TQImageCanvas> FCanvas;
  QRegion FPassThrough;
  TAlign FAlign = alNone;
  bool FLeftPressed = false;
};
