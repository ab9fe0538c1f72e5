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

class TImage : public QWidget, public TObject, public TControl {
public:
  using TMouseEvent = std::function<void(TObject* sender, Qt::MouseButton button, int32_t x, int32_t y)>;

  explicit TImage(QWidget* parent);

  // The picture's canvas; the first request makes the picture at the control's size.
  TQImageCanvas* Canvas();
  // The picture as last drawn (empty until the canvas was first requested).
  const QImage& Picture();

  int32_t ClientWidth() const override { return width(); }
  int32_t ClientHeight() const override { return height(); }
  void FitPicture() override;

  // Areas where the mouse belongs to the controls beneath (for instance labels) instead.
  void SetPassThrough(const QRegion& region);

  TNotifyEvent OnClick;
  TMouseEvent OnMouseDown;

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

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
  bool FLeftPressed = false;
};
