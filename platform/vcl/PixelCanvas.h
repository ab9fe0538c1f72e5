// A canvas over a picture of our own pixels (BitmapPixels.h), wherever the picture is ours (Linux,
// the page, the tools): lines walked pixel by pixel, fills, and label cells made once from the
// platform's text masks. Drawn
// without antialiasing, so a frame keeps its few crisp colours. A fill of the whole picture in the
// colour it already has covers only what was drawn since. The picture is borrowed and must
// outlive the canvas.
#pragma once

#include "BitmapPixels.h"
#include "Canvas.h"
#include "TextMask.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

// A colour as the picture holds it: 0xFFRRGGBB (system colours resolved).
uint32_t PixelOf(TColor color);
// Whether a rectangle (right and bottom excluded) covers no pixel.
inline bool IsEmpty(const TRect& r) { return r.Right <= r.Left || r.Bottom <= r.Top; }
// The box around both; an empty one adds nothing.
TRect United(const TRect& a, const TRect& b);

class TPixelCanvas : public TCanvas {
public:
  // Text from renderText; without one, from the backend in use (Backend.h).
  explicit TPixelCanvas(TBitmapPixels* picture, TTextRenderer renderText = {});

  void MoveTo(int32_t x, int32_t y) override { FPenX = x, FPenY = y; }
  void LineTo(int32_t x, int32_t y) override;
  void TextOut(int32_t x, int32_t y, std::string_view text) override;
  void FillRect(const TRect& rect) override;

  // The picture to draw on from now; whoever changes or replaces the picture other than through
  // the canvas hands it over again.
  void SetPicture(TBitmapPixels* picture);
  // How many of the picture's pixels make one pixel of the page: lines are as wide as the ratio
  // rounded (at least one pixel) and the text that many times larger.
  void SetPixelRatio(double ratio);

  // Called after each drawing call that changed the picture.
  std::function<void()> OnChange;
  // The box (right and bottom excluded) of what may differ since this was last asked; empty
  // when nothing does.
  TRect TakeChanged();

  // The label face's size at a ratio of 1, in pixels.
  static constexpr int32_t kTextPixels = 11;

private:
  struct TCell {
    int32_t Width = 0;
    int32_t Height = 0;
    std::vector<uint32_t> Pixels;  // 0 for a clear pixel, else the colour with the top byte set
    int32_t Margin = 0;            // a halo's width: the cell starts this far up and left of the text
  };
  const TCell& Cell(std::string_view text);
  bool Ready() const;
  void Track();
  void Forget();
  // The area (right and bottom excluded, clipped here) has been drawn on.
  void Changed(int64_t left, int64_t top, int64_t right, int64_t bottom, bool remembered);
  void Fill(const TRect& area, uint32_t colour);

  TBitmapPixels* FPicture;
  TTextRenderer FRenderText;
  // Cells by text, font colour, brush colour (-1 for a clear brush) and halo colour (-1 for none),
  // found without copying the text (every standard library compares the key as the same view).
  struct TCellKey {
    std::string Text;
    TColor Font;
    TColor Brush;
    TColor Halo;
  };
  struct TCellOrder {
    using is_transparent = void;
    using TView = std::tuple<std::string_view, TColor, TColor, TColor>;
    static TView View(const TCellKey& k) { return {k.Text, k.Font, k.Brush, k.Halo}; }
    static const TView& View(const TView& v) { return v; }
    template <class A, class B>
    bool operator()(const A& a, const B& b) const { return View(a) < View(b); }
  };
  std::map<TCellKey, TCell, TCellOrder> FCells;
  int32_t FPenX = 0;
  int32_t FPenY = 0;
  int32_t FLineWidth = 1;
  int32_t FTextPixels = kTextPixels;
  double FRatio = 1;
  // The colour the whole picture was last filled with, while every pixel drawn since is known:
  // the lines' pixels (offsets) and the other calls' areas. A clear in that colour puts back
  // only those.
  std::optional<uint32_t> FFilledWith;
  int32_t FTrackedWidth = 0;
  int32_t FTrackedHeight = 0;
  std::vector<ptrdiff_t> FDrawnPixels;
  std::vector<TRect> FDrawnAreas;
  TRect FDrawnSince;
  TRect FChanged;
};
