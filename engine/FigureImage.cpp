#include "FigureImage.h"

// The window as the engine sees it: its colour, and the owner of the engine's timer.
class TFigureImage::TWindowView : public TForm {
public:
  TColor Color() const override { return clBtnFace; }
  bool DoubleBuffered() const override { return false; }
  void SetDoubleBuffered(bool) override {}
  TComponent* AsComponent() override { return &FOwner; }

private:
  TComponent FOwner{nullptr};
};

// The drawing surface: the picture's own size.
class TFigureImage::TSurfaceView : public TControl {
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
class TFigureImage::TLabelWatch : public TCanvas {
public:
  TLabelWatch(TCanvas& canvas, const TFigureImage& owner) : FCanvas(canvas), FOwner(owner) {}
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
  const TFigureImage& FOwner;
};

TFigureImage::TFigureImage(int32_t width, int32_t height)
    : FPicture(width, height, QImage::Format_RGB32),
      FCanvas(&FPicture),
      FWatch(std::make_unique<TLabelWatch>(FCanvas, *this)),
      FWindow(std::make_unique<TWindowView>()),
      FSurface(std::make_unique<TSurfaceView>(width, height)) {
  const TColor face = ColorToRGB(clBtnFace);
  FPicture.fill(QColor(GetRValue(face), GetGValue(face), GetBValue(face)));
  FTetra = std::make_unique<TTetra>(FWindow.get(), FSurface.get(), FWatch.get(), kSizeDivisor, 0.0L, 0.0L);
  FTetra->Timer()->SetEnabled(false);
}

TFigureImage::~TFigureImage() = default;

void TFigureImage::DrawFrame() { FTetra->DrawFrame(); }

const QImage& TFigureImage::Picture() {
  FCanvas.Flush();
  return FPicture;
}

QImage FigurePicture(int frames) {
  TFigureImage figure(403, 403);
  figure.Engine().NextMode();
  figure.Engine().NextMode();
  for (int i = 0; i < frames; ++i) figure.DrawFrame();
  return figure.Picture();
}
