// The keyboard command set: each typed character changes the figure's state at once, and the
// next frame shows it (paused, a redraw of the frame shown). Upper and lower case are different characters.
#include "DrawTetra.h"

#include "Checked.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace {

constexpr long double kResetWeight = 10.0L;

struct TModeRow {
  int32_t LastVertex;
  int32_t FirstEdge;
  int32_t LastEdge;
};

// Mode 0: one tetrahedron; 1: both; 2: both with the four diagonals; 3: the diagonals alone.
constexpr TModeRow kModes[4] = {{4, 1, 6}, {8, 1, 12}, {8, 1, 16}, {8, 13, 16}};

}  // namespace

void TTetra::KeyCommand(char c) {
  const auto toggle = [this](bool& flag) {
    BeginChange();
    flag = !flag;
    EndChange();
  };
  switch (c) {
    case ' ': TogglePause(); break;
    case '0':
      BeginChange();
      FSpinX = FSpinY = FSpinZ = true;
      FRed = FGreen = FBlue = FWhite = kResetWeight;
      EndChange();
      break;
    case 'R': IncWeight(FRed); break;
    case 'r': DecWeight(FRed); break;
    case 'G': IncWeight(FGreen); break;
    case 'g': DecWeight(FGreen); break;
    case 'B': IncWeight(FBlue); break;
    case 'b': DecWeight(FBlue); break;
    case 'W': IncWeight(FWhite); break;
    case 'w': DecWeight(FWhite); break;
    case 'X': case 'x': toggle(FSpinX); break;
    case 'Y': case 'y': toggle(FSpinY); break;
    case 'Z': case 'z': toggle(FSpinZ); break;
    case 'C': case 'c': NextColorSet(); break;
    case 'M': case 'm': NextMode(); break;
    default: return;
  }
  // Paused, the picture shows the change at once; running, the next frame does.
  if (c != ' ' && Paused()) Redraw();
}

void TTetra::IncWeight(long double& w) {
  BeginChange();
  w = w + 1.0L;
  EndChange();
}

void TTetra::DecWeight(long double& w) {
  BeginChange();
  w = w - 1.0L;
  EndChange();
}

void TTetra::NextColorSet() { FColorSet = CheckedAdd32(FColorSet, 1) % 3; }

void TTetra::NextMode() {
  FMode = CheckedAdd32(FMode, 1) % 4;
  const TModeRow& row = kModes[RangeCheck(FMode, 0, 3)];
  FFirstVertex = 1;
  FFirstEdge = row.FirstEdge;
  FLastVertex = row.LastVertex;
  FLastEdge = row.LastEdge;
}

namespace {

// A weight as the state holds it: the engine's weights are whole numbers, kept here within the
// 32-bit range a state's field has.
int32_t StateWeight(long double w) {
  if (!(w > -2147483648.0L)) return INT32_MIN;
  if (!(w < 2147483647.0L)) return INT32_MAX;
  return static_cast<int32_t>(w);
}

}  // namespace

TFigureState TTetra::State() const {
  TFigureState s;
  s.Red = StateWeight(FRed);
  s.Green = StateWeight(FGreen);
  s.Blue = StateWeight(FBlue);
  s.White = StateWeight(FWhite);
  s.SpinX = FSpinX;
  s.SpinY = FSpinY;
  s.SpinZ = FSpinZ;
  s.Mode = FMode;
  s.ColorSet = FColorSet;
  s.Paused = Paused();
  s.ViewY = FViewY;
  s.ViewX = FViewX;
  s.Zoom = FZoom;
  s.Angle = FAngle;
  s.Ticks = FTicks;
  return s;
}

void TTetra::SetState(const TFigureState& s) {
  BeginChange();
  FRed = s.Red;
  FGreen = s.Green;
  FBlue = s.Blue;
  FWhite = s.White;
  FSpinX = s.SpinX;
  FSpinY = s.SpinY;
  FSpinZ = s.SpinZ;
  FMode = RangeCheck(s.Mode, 0, 3);
  const TModeRow& row = kModes[FMode];
  FFirstVertex = 1;
  FFirstEdge = row.FirstEdge;
  FLastVertex = row.LastVertex;
  FLastEdge = row.LastEdge;
  FColorSet = RangeCheck(s.ColorSet, 0, 2);
  FAngle = s.Angle;
  FTicks = s.Ticks;
  FGenerator->Restart();
  FGenerator->Skip(static_cast<uint64_t>(s.Ticks));
  EndChange();
  if (Paused() != s.Paused) TogglePause();
  if (!std::isnan(s.Zoom)) FZoom = std::clamp(s.Zoom, kMinZoom, kMaxZoom);
  SetView(s.ViewY, s.ViewX);  // kept as SetView keeps a view, and drawn at once
}

void TTetra::SetColorDots(std::vector<TColorDot> dots) {
  BeginChange();
  FDots = std::move(dots);
  EndChange();
  if (Paused()) Redraw();
}
