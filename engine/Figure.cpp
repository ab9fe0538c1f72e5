#include "Figure.h"

#include "Timer.h"

// The window as the engine sees it: its colour, and the owner of the engine's timer.
class TFigure::TWindowView : public TForm {
public:
  TColor Color() const override { return clBtnFace; }
  bool DoubleBuffered() const override { return false; }
  void SetDoubleBuffered(bool) override {}
  TComponent* AsComponent() override { return &FOwner; }
  // Frames come only when asked for: no system timer, so a figure can be drawn on any thread.
  TClockFactory TimerClocks() const override { return NewStillClock; }

private:
  TComponent FOwner{nullptr};
};

// The drawing surface: the picture's own size.
class TFigure::TSurfaceView : public TControl {
public:
  TSurfaceView(int32_t width, int32_t height) : FWidth(width), FHeight(height) {}
  int32_t ClientWidth() const override { return FWidth; }
  int32_t ClientHeight() const override { return FHeight; }

private:
  int32_t FWidth;
  int32_t FHeight;
};

// The picture's canvas as the engine sees it: every call goes through to it, and a label's place is
// told to OnLabel first.
class TFigure::TLabelWatch : public TCanvas {
public:
  TLabelWatch(TCanvas& canvas, const TFigure& owner) : FCanvas(canvas), FOwner(owner) {}
  void MoveTo(int32_t x, int32_t y) override { FCanvas.MoveTo(x, y); }
  void LineTo(int32_t x, int32_t y) override {
    FCanvas.Brush = Brush;
    FCanvas.Font = Font;
    FCanvas.LineTo(x, y);
  }
  void TextOut(int32_t x, int32_t y, std::string_view text) override {
    if (FOwner.OnLabel) FOwner.OnLabel(x, y);
    FCanvas.Brush = Brush;
    FCanvas.Font = Font;
    FCanvas.TextOut(x, y, text);
  }
  void FillRect(const TRect& rect) override {
    FCanvas.Brush = Brush;
    FCanvas.Font = Font;
    FCanvas.FillRect(rect);
  }

private:
  TCanvas& FCanvas;
  const TFigure& FOwner;
};

TFigure::TFigure(TCanvas& canvas, int32_t width, int32_t height)
    : FWatch(std::make_unique<TLabelWatch>(canvas, *this)),
      FWindow(std::make_unique<TWindowView>()),
      FSurface(std::make_unique<TSurfaceView>(width, height)),
      FTetra(std::make_unique<TTetra>(FWindow.get(), FSurface.get(), FWatch.get(), kSizeDivisor, 0.0L, 0.0L)) {
  FTetra->Timer()->SetEnabled(false);
  FTetra->SetRandomGenerator(&FRandom);
}

TFigure::~TFigure() = default;
