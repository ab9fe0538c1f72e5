// A canvas over a QImage, drawn without antialiasing so a frame keeps its few crisp colours.
// On 32-bit images it writes the pixels itself (a frame is a clear, a few lines and a few short
// labels, and a painter per call costs more than the drawing); label cells are rendered once by
// Qt's text engine and then copied. Other formats go through a QPainter, which stays open from
// the first such call until Flush; whoever reads, copies or resizes the image calls Flush first.
// A fill of the whole image in the colour it already has covers only what was drawn since.
// The image is borrowed and must outlive the canvas.
#pragma once

#include "Canvas.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class TQImageCanvas : public TCanvas {
public:
  explicit TQImageCanvas(QImage* image);
  ~TQImageCanvas() override;
  TQImageCanvas(const TQImageCanvas&) = delete;
  TQImageCanvas& operator=(const TQImageCanvas&) = delete;

  void MoveTo(int32_t x, int32_t y) override;
  void LineTo(int32_t x, int32_t y) override;
  void TextOut(int32_t x, int32_t y, std::string_view text) override;
  void FillRect(const TRect& rect) override;

  // Ends the drawing so far: the image holds every call made, and may be read.
  void Flush();
  QImage* Image() const { return FImage; }
  // The image to draw on from now; whoever changes or replaces the image other than through the
  // canvas hands it over again.
  void SetImage(QImage* image);
  // The text face: the platform's default sans face at 8 point (11 pixels), not antialiased; on a
  // screen of a higher scale, that many times larger.
  static QFont DefaultFont(qreal ratio = 1);
  // How many of the image's pixels make one pixel of the window: lines are as wide as the ratio
  // rounded (at least one pixel) and the text that many times larger, so a figure drawn at the
  // screen's pixels looks as it does at a scale of 1.
  void SetPixelRatio(qreal ratio);

  // Called after each drawing call that changed the image.
  std::function<void()> OnChange;
  // The box of what may differ in the image since this was last asked.
  QRect TakeChanged();

private:
  // A cell is known by its whole text and its colours. Looking one up takes a view of the text,
  // so that a frame's labels are found without making a string.
  struct TCellLook {
    std::string_view Text;
    TColor Font;
    TColor Brush;  // -1 for a clear brush
  };
  struct TCellKey {
    std::string Text;
    TColor Font;
    TColor Brush;
    TCellLook Look() const { return {Text, Font, Brush}; }
  };
  struct TCellKeyHash {
    using is_transparent = void;
    size_t operator()(const TCellLook& k) const;
    size_t operator()(const TCellKey& k) const { return (*this)(k.Look()); }
  };
  struct TCellKeyEqual {
    using is_transparent = void;
    static TCellLook Look(const TCellLook& k) { return k; }
    static TCellLook Look(const TCellKey& k) { return k.Look(); }
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
      const TCellLook x = Look(a), y = Look(b);
      return x.Text == y.Text && x.Font == y.Font && x.Brush == y.Brush;
    }
  };

  bool Direct() const;  // pixels written by hand
  QPainter* Painter();
  const QImage& Cell(std::string_view text);
  void Blit(const QImage& cell, int32_t x, int32_t y);
  void Forget();
  void Track();
  // The area (right and bottom excluded) has been drawn on.
  void Changed(int64_t left, int64_t top, int64_t right, int64_t bottom);

  QImage* FImage;
  std::optional<QPainter> FPainter;
  QFont FQFont;
  QFontMetrics FMetrics;
  std::unordered_map<TCellKey, QImage, TCellKeyHash, TCellKeyEqual> FCells;
  int32_t FPenX = 0;
  int32_t FPenY = 0;
  // The colour the whole image was last filled with, while the canvas knows every pixel drawn
  // since: the lines' pixels (offsets into the image) and the other calls' areas, all within
  // FDrawnSince. A clear of the whole image in that colour then puts back only those.
  static constexpr size_t kMaxRemembered = size_t{1} << 20;
  std::optional<QRgb> FFilledWith;
  QSize FTrackedSize;
  QRect FDrawnSince;
  std::vector<qsizetype> FDrawnPixels;
  std::vector<QRect> FDrawnAreas;
  QRect FChanged;
  qreal FRatio = 1;
  int32_t FLineWidth = 1;
};
