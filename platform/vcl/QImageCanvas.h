// A canvas over a QImage, drawn without antialiasing so a frame keeps its few crisp colours.
// The image is borrowed and must outlive the canvas; no painter stays open between calls, so the
// image may be read, copied or resized at any time.
#pragma once

#include "Canvas.h"

#include <QFont>
#include <QFontMetrics>

class QImage;

class TQImageCanvas : public TCanvas {
public:
  explicit TQImageCanvas(QImage* image);

  void MoveTo(int32_t x, int32_t y) override;
  void LineTo(int32_t x, int32_t y) override;
  void TextOut(int32_t x, int32_t y, std::string_view text) override;
  void FillRect(const TRect& rect) override;

  QImage* Image() const { return FImage; }
  void SetImage(QImage* image) { FImage = image; }
  // The text face: the platform's default sans face at 8 point (11 pixels).
  static QFont DefaultFont();

private:
  QImage* FImage;
  QFont FQFont;
  QFontMetrics FMetrics;
  int32_t FPenX = 0;
  int32_t FPenY = 0;
};
