// The engine's life and frame cycle: construction, the change bracket, the tick, the frame, and
// the geometric step that builds, advances and turns the vertices.
#include "DrawTetra.h"

#include "Application.h"
#include "Checked.h"
#include "Kernel.h"
#include "Random.h"
#include "RtlMath.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr long double kStartWeight = 10.0L;
constexpr uint32_t kTickInterval = 72;        // milliseconds
constexpr long double kAngleStep = 3.6L;      // degrees per frame
constexpr long double kWrapAt = 1080.0L;      // degrees
constexpr long double kWrapBy = 360.0L;       // degrees
constexpr long double kSlowAxisDivisor = 3.0L;

}  // namespace

TPoint3D& TVertices::operator[](int32_t i) { return Items[static_cast<size_t>(RangeCheck(i, 1, 8) - 1)]; }
const TPoint3D& TVertices::operator[](int32_t i) const {
  return Items[static_cast<size_t>(RangeCheck(i, 1, 8) - 1)];
}

TTetra::TTetra(TForm* form, TControl* image, TCanvas* canvas, int32_t divisor, long double tiltY,
               long double tiltX)
    : FForm(form) {
  FMode = 0;
  FFirstVertex = 1;
  FLastVertex = 4;
  FFirstEdge = 1;
  FLastEdge = 6;
  FDivisor = divisor;
  FCanvas = canvas;
  FImage = image;
  FSpinX = FSpinY = FSpinZ = true;
  FRed = FGreen = FBlue = FWhite = kStartWeight;
  FViewY = tiltY;
  FViewX = tiltX;
  EndChange();
  FTimer = TComponentRef<TTimer>(new TTimer(form->AsComponent(), form->TimerClocks()));
  FTimer->SetOnTimer([this](TObject* sender) { TimerTick(sender); });
  FTimer->SetInterval(kTickInterval);
}

// The timer may already be gone with the window that owns it.
TTetra::~TTetra() {
  if (TTimer* timer = FTimer.Get()) {
    timer->SetEnabled(false);
    delete timer;
  }
}

void TTetra::SetRandomSource(TRandomSource source) { FRandom = std::move(source); }

void TTetra::BeginChange() { InterlockedExchange(&FBusy, 1); }

void TTetra::EndChange() {
  InterlockedExchange(&FBusy, 0);
  FMaxWeight = 0.0L;
  for (const long double w : {FRed, FGreen, FBlue, FWhite})
    if (w > FMaxWeight) FMaxWeight = w;
  if (FRedrawPending) Redraw();
}

void TTetra::TimerTick(TObject* sender) {
  TTimer* timer = dynamic_cast<TTimer*>(sender);
  if (timer) timer->SetEnabled(false);
  FForm->SetDoubleBuffered(true);
  // An error here leaves the tick at once: the timer stays off until a pause command.
  DrawFrame();
  FForm->SetDoubleBuffered(false);
  if (timer != nullptr && timer == FTimer.Get()) {
    const bool pausedMeanwhile = ProcessMessagesHoldingTimer();
    timer->SetEnabled(!pausedMeanwhile);
  } else {
    Application().ProcessMessages();
    if (timer) timer->SetEnabled(true);
  }
}

// While the waiting messages are handled, the tick holds our timer off. A pause command handled
// now is remembered instead of enabling the timer, which the restart would only undo; the answer
// tells whether the animation is to stay paused.
bool TTetra::ProcessMessagesHoldingTimer() {
  struct TRestore {
    TTetra* Self;
    bool Holds;
    bool Pause;
    ~TRestore() {
      Self->FTickHoldsTimer = Holds;
      Self->FPauseInTick = Pause;
    }
  } restore{this, FTickHoldsTimer, FPauseInTick};
  FTickHoldsTimer = true;
  FPauseInTick = false;
  Application().ProcessMessages();
  return FPauseInTick;
}

void TTetra::TogglePause() {
  if (FTickHoldsTimer) FPauseInTick = !FPauseInTick;
  else if (FTimer) FTimer->SetEnabled(!FTimer->Enabled());
}

bool TTetra::Paused() const {
  if (FTickHoldsTimer) return FPauseInTick;
  return !(FTimer && FTimer->Enabled());
}

void TTetra::DrawFrame() {
  if (FBusy != 0) return;
  Paint(true);
}

void TTetra::Redraw() {
  if (FBusy != 0 || FPainting) {
    FRedrawPending = true;
    return;
  }
  FRedrawPending = false;
  const bool doubleBuffered = FForm->DoubleBuffered();
  FForm->SetDoubleBuffered(true);
  struct TRestore {
    TForm* Form;
    bool On;
    ~TRestore() { Form->SetDoubleBuffered(On); }
  } restore{FForm, doubleBuffered};
  Paint(false);
}

namespace {

// Into -180 up to 180 degrees; a whole turn more or less is the same view.
long double WrappedDegrees(long double degrees) {
  if (!(degrees >= -180.0L && degrees < 180.0L)) {
    degrees = std::fmod(degrees, 360.0L);
    if (degrees >= 180.0L) degrees -= 360.0L;
    else if (degrees < -180.0L) degrees += 360.0L;
  }
  return degrees;
}

}  // namespace

void TTetra::SetView(long double degreesY, long double degreesX) {
  if (!std::isfinite(degreesY) || !std::isfinite(degreesX)) return;
  FViewY = WrappedDegrees(degreesY);
  FViewX = WrappedDegrees(degreesX);
  Redraw();
}

void TTetra::TurnView(long double degreesY, long double degreesX) { SetView(FViewY + degreesY, FViewX + degreesX); }

// The figure's corners lie on a sphere of radius sqrt(3) half-edges: turned by the angle whose arc
// there is the motion, the point of it nearest the viewer moves with the pointer.
void TTetra::DragView(double dx, double dy) {
  // The size the next frame will have: a drag may come before the first frame, or after a resize.
  const int32_t size = ZoomedSize(CheckedDiv32(FImage->ClientHeight(), FDivisor));
  const long double radius = std::max<long double>(1.0L, static_cast<long double>(size) * std::sqrt(3.0L));
  const long double degreesPerPixel = 1.0L / (kPiOn180 * radius);
  TurnView(static_cast<long double>(dx) * degreesPerPixel, static_cast<long double>(dy) * degreesPerPixel);
}

void TTetra::SetZoom(long double zoom) {
  if (std::isnan(zoom)) return;
  FZoom = std::clamp(zoom, kMinZoom, kMaxZoom);
  Redraw();
}

void TTetra::ZoomBy(long double factor) {
  if (factor > 0.0L) SetZoom(FZoom * factor);
}

void TTetra::ZoomSteps(long double steps) { ZoomBy(std::pow(kZoomStep, steps)); }

void TTetra::ResetView() {
  FViewY = FViewX = 0.0L;
  FZoom = 1.0L;
  Redraw();
}

int32_t TTetra::ZoomedSize(int32_t size) const {
  if (FZoom == 1.0L) return size;
  return ToInt32(Round(static_cast<long double>(size) * FZoom));
}

// A frame, the next (advance) or the one shown drawn again. A redraw asked for while it is drawn
// follows at its end.
void TTetra::Paint(bool advance) {
  struct TPainting {
    bool& Flag;
    explicit TPainting(bool& flag) : Flag(flag) { Flag = true; }
    ~TPainting() { Flag = false; }
  };
  {
    const TPainting painting(FPainting);
    PaintFrame(advance);
  }
  if (FRedrawPending) Redraw();
}

void TTetra::PaintFrame(bool advance) {
  // The figure's size follows the height alone; the cleared area and the picture follow every
  // change of the client size, so a window made only wider shows the whole figure and no stale
  // lines in the part it gained.
  const int32_t width = FImage->ClientWidth();
  const int32_t height = FImage->ClientHeight();
  const bool heightChanged = height != FLastHeight;
  if (heightChanged) {
    FLastHeight = height;
    FSize = CheckedDiv32(height, FDivisor);
  }
  if (heightChanged || (height != 0 && width != FClearRect.Right)) {
    FClearRect = TRect{0, 0, width, height};
    FImage->FitPicture();
  }

  FCanvas->Brush.Color = FForm->Color();
  FCanvas->Brush.Style = bsSolid;
  FCanvas->FillRect(FClearRect);

  TFrameData frame;
  frame.Angle = FAngle;
  StepFrame(frame, FSize, advance);
  DrawLabels(frame);
  FAngle = frame.Angle;
  ++FFramesDrawn;
}

void TTetra::StepFrame(TFrameData& frame, int32_t size, bool advance) {
  frame.Offset = CheckedMul32(2, FSize);
  BuildVertices(frame, ZoomedSize(size));
  if (advance) {
    const long double r = static_cast<long double>(FRandom ? FRandom(2) : FGenerator->Next(2));
    ++FTicks;
    frame.Angle = (frame.Angle + kAngleStep) - r;
    if (frame.Angle >= kWrapAt) frame.Angle = frame.Angle - kWrapBy;
  }
  RotateVertices(frame);
  if (!FDots.empty()) DrawDots(frame);
  for (int32_t e = FFirstEdge; e <= FLastEdge; ++e) DrawEdge(frame, e);
}

int32_t TTetra::ScaleWeight(long double w, int32_t size) const {
  if (FMaxWeight == 0.0L) return size;
  long double q = static_cast<long double>(size) * w;
  q = q / FMaxWeight;
  return ToInt32(Trunc(q));
}

void TTetra::BuildVertices(TFrameData& frame, int32_t size) {
  // Vertex k + 4 is the opposite corner of vertex k: each weight stretches one body diagonal.
  struct TPair {
    long double TTetra::*Weight;
    int32_t Vertex;
    int Sign[3];
    int32_t Opposite;
    int OppositeSign[3];
  };
  static constexpr TPair kPairs[] = {
      {&TTetra::FBlue, 1, {+1, +1, +1}, 5, {-1, -1, -1}},
      {&TTetra::FRed, 2, {-1, -1, +1}, 6, {+1, +1, -1}},
      {&TTetra::FGreen, 3, {+1, -1, -1}, 7, {-1, +1, +1}},
      {&TTetra::FWhite, 4, {-1, +1, -1}, 8, {+1, -1, +1}},
  };
  for (const TPair& pair : kPairs) {
    const int32_t v = ScaleWeight(this->*pair.Weight, size);
    const auto coord = [v](int sign) {
      return static_cast<long double>(sign > 0 ? v : CheckedNeg32(v));
    };
    frame.Base[pair.Vertex] = Point3D(coord(pair.Sign[0]), coord(pair.Sign[1]), coord(pair.Sign[2]));
    frame.Base[pair.Opposite] =
        Point3D(coord(pair.OppositeSign[0]), coord(pair.OppositeSign[1]), coord(pair.OppositeSign[2]));
  }
}

void TTetra::RotateVertices(TFrameData& frame) {
  const long double rad = DegToRad(frame.Angle);
  const bool tilted = FViewY != 0.0L || FViewX != 0.0L;
  // Every point turns by the same few angles: each sine and cosine is worked out once a frame.
  const TTurn spun = Turn(rad);
  const TTurn slow = Turn(rad / kSlowAxisDivisor);
  const TTurn tiltY = tilted ? Turn(DegToRad(FViewY)) : TTurn{};
  const TTurn tiltX = tilted ? Turn(DegToRad(FViewX)) : TTurn{};
  // The dots lie among all eight corners, whichever the mode shows.
  const int32_t last = FDots.empty() ? FLastVertex : 8;
  for (int32_t i = 1; i <= last; ++i) {
    TPoint3D p = frame.Base[i];
    p = RotateX(p, FSpinX ? spun : slow);
    p = RotateY(p, FSpinY ? spun : slow);
    p = RotateZ(p, FSpinZ ? spun : slow);
    if (tilted) p = Tilt(p, tiltY, tiltX);
    frame.Rotated[i] = p;
  }
}
