// The cube engine: the whole state of the figure, the timer that animates it and the frame it
// draws every tick. It draws only through TCanvas and keeps time only through TTimer, so it runs
// without any window; it never releases the window, control or canvas it is given.
#pragma once

#include "ColorDots.h"
#include "FigureState.h"
#include "Geometry.h"

#include "Canvas.h"
#include "Controls.h"
#include "Random.h"
#include "Timer.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

// Eight vertices numbered 1 to 8; any other number raises ERangeError.
struct TVertices {
  TPoint3D& operator[](int32_t i);
  const TPoint3D& operator[](int32_t i) const;
  std::array<TPoint3D, 8> Items{};
};

// The workspace of one frame: made fresh by DrawFrame, dropped when the frame ends.
struct TFrameData {
  int32_t Offset = 0;        // canvas coordinate of the figure's centre, on both axes
  long double Angle = 0.0L;  // spin angle in degrees
  TVertices Base;            // the weighted cube corners
  TVertices Rotated;         // the turned corners, 1..FLastVertex only (all eight with dots)
};

// An edge joins two vertices.
struct TEdge {
  int32_t First;
  int32_t Second;
};

// Edges 1-6: the tetrahedron on vertices 1-4; 7-12: the one on 5-8; 13-16: vertex k to k + 4.
inline constexpr std::array<TEdge, 16> Edges{{
    {1, 2}, {2, 3}, {3, 4}, {1, 4}, {1, 3}, {2, 4},
    {5, 6}, {6, 7}, {7, 8}, {5, 8}, {5, 7}, {6, 8},
    {1, 5}, {2, 6}, {3, 7}, {4, 8},
}};

// The cube's half-edge is the drawing surface's client height divided by this, times the zoom.
inline constexpr int32_t kSizeDivisor = 4;

// The zoom's range, and the factor of one step (a wheel's notch, Page Up): four steps double it.
inline constexpr long double kMinZoom = 0.25L;
inline constexpr long double kMaxZoom = 4.0L;
inline constexpr long double kZoomStep = 1.18920711500272106672L;  // the fourth root of 2
// Degrees the view turns for an arrow key.
inline constexpr long double kViewKeyStep = 5.0L;
// Below this contrast with the window's colour a label gets a halo.
inline constexpr double kLabelContrast = 3.0;

class TTetra : public TObject {
public:
  // Gives 0 <= n < range; the program uses the fixed-start generator of the run-time library.
  using TRandomSource = std::function<int32_t(int32_t range)>;

  // The timer is created running, owned by the form; tilts are in degrees.
  TTetra(TForm* form, TControl* image, TCanvas* canvas, int32_t divisor, long double tiltY,
         long double tiltX);
  ~TTetra() override;
  TTetra(const TTetra&) = delete;
  TTetra& operator=(const TTetra&) = delete;

  // A frame that starts between these two is skipped whole.
  void BeginChange();
  void EndChange();

  // The timer's handler: one frame, then the waiting messages, then the next interval.
  void TimerTick(TObject* sender);
  // The next frame: the spin moves on a step.
  void DrawFrame();
  // The frame shown, drawn again as things stand now (view, weights, mode, size): the spin angle
  // stays and no random number is drawn. One asked for during a frame or a change is drawn at
  // its end.
  void Redraw();
  // Whether the animation is paused (or stopped by an error), so that only a redraw shows a change.
  bool Paused() const;
  // Frames drawn so far, redraws included.
  int64_t FramesDrawn() const { return FFramesDrawn; }

  // The view, turned after the spin: about Y, then about X, in degrees, each kept from -180 up to
  // 180; and the zoom, from kMinZoom to kMaxZoom. Each change is shown at once.
  void SetView(long double degreesY, long double degreesX);
  void TurnView(long double degreesY, long double degreesX);
  // A drag of the picture by (dx, dy) of its pixels: the front of the figure follows the pointer.
  void DragView(double dx, double dy);
  void SetZoom(long double zoom);
  void ZoomBy(long double factor);
  // Zoom steps (kZoomStep each), parts of one too; below 0 smaller.
  void ZoomSteps(long double steps);
  // The view and the zoom as at the start.
  void ResetView();
  long double ViewY() const { return FViewY; }
  long double ViewX() const { return FViewX; }
  long double Zoom() const { return FZoom; }

  // One typed character; characters without a command do nothing.
  void KeyCommand(char c);
  void NextMode();
  void NextColorSet();
  void IncWeight(long double& w);
  void DecWeight(long double& w);

  // The numbers come from the source set here, when one is; else from the generator, the
  // program's own unless another is set (which must outlive the engine).
  void SetRandomSource(TRandomSource source);
  void SetRandomGenerator(TRandomGenerator* generator) { FGenerator = generator; }

  // Everything the picture depends on. Setting a state draws its picture at once (the spin where
  // the state has it: no step, no random number), moves the generator to where that many spin
  // steps leave it from its start, and pauses or runs the animation as the state says.
  TFigureState State() const;
  void SetState(const TFigureState& state);
  // Spin steps taken so far: one random number each.
  int64_t Ticks() const { return FTicks; }

  // An image's colours as dots in the figure (ColorDots.h), drawn under the edges and labels from
  // the back to the front; none to take them away. Paused, shown at once.
  void SetColorDots(std::vector<TColorDot> dots);
  const std::vector<TColorDot>& ColorDots() const { return FDots; }
  TTimer* Timer() const { return FTimer.Get(); }

  // The labels' halo colours worked out for the window's colour (DrawLabels).
  struct THaloCache {
    TColor Background = clNone;
    std::array<TColor, 16> Colors{};
    std::array<TColor, 16> Halos{};
    size_t Count = 0;
  };
  // The spin angle in degrees, as the last frame left it.
  long double Angle() const { return FAngle; }

private:
  friend struct TTetraProbe;  // the tests look at the fields

  void Paint(bool advance);
  void PaintFrame(bool advance);
  void StepFrame(TFrameData& frame, int32_t size, bool advance = true);
  int32_t ZoomedSize(int32_t size) const;
  void BuildVertices(TFrameData& frame, int32_t size);
  int32_t ScaleWeight(long double w, int32_t size) const;
  void RotateVertices(TFrameData& frame);
  void DrawEdge(const TFrameData& frame, int32_t k);
  void DrawDots(const TFrameData& frame);
  void DrawLabels(const TFrameData& frame);
  void TogglePause();
  bool ProcessMessagesHoldingTimer();

  TForm* FForm;
  TRect FClearRect{};
  int32_t FLastHeight = 0;
  int32_t FSize = 0;
  int32_t FDivisor = 0;
  TComponentRef<TTimer> FTimer;
  bool FSpinX = true;
  bool FSpinY = true;
  bool FSpinZ = true;
  volatile int32_t FBusy = 0;
  long double FRed = 0.0L;
  long double FGreen = 0.0L;
  long double FBlue = 0.0L;
  long double FWhite = 0.0L;
  long double FMaxWeight = 0.0L;
  // The view in degrees, as set; a frame turns by it in radians.
  long double FViewY = 0.0L;
  long double FViewX = 0.0L;
  long double FZoom = 1.0L;
  bool FPainting = false;
  bool FRedrawPending = false;
  int64_t FFramesDrawn = 0;
  long double FAngle = 0.0L;
  int32_t FMode = 0;
  int32_t FColorSet = 0;
  int32_t FFirstEdge = 0;
  int32_t FFirstVertex = 0;
  int32_t FLastEdge = 0;
  int32_t FLastVertex = 0;
  TCanvas* FCanvas = nullptr;
  TControl* FImage = nullptr;

  // True while a tick holds the timer off to handle the waiting messages; a pause command then
  // sets FPauseInTick, and the tick leaves the timer off instead of starting the next interval.
  bool FTickHoldsTimer = false;
  bool FPauseInTick = false;
  TRandomSource FRandom;
  TRandomGenerator* FGenerator = &ProgramRandom();
  int64_t FTicks = 0;
  THaloCache FHalos;
  std::vector<TColorDot> FDots;
  // A frame's dots where they fall on the screen, kept for the next frame's.
  struct TPlacedDot {
    double Depth;
    int32_t X, Y;
    const TColorDot* Dot;
  };
  std::vector<TPlacedDot> FPlacedDots;
};
