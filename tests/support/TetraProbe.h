// For the engine's tests: its fields and frame routines, reached through the one friend the
// engine has for them.
#pragma once

#include "DrawTetra.h"
#include "RtlMath.h"

struct TTetraProbe {
  TTetra& T;
  long double& Angle() { return T.FAngle; }
  long double& Red() { return T.FRed; }
  long double& Green() { return T.FGreen; }
  long double& Blue() { return T.FBlue; }
  long double& White() { return T.FWhite; }
  long double MaxWeight() const { return T.FMaxWeight; }
  int32_t Busy() const { return T.FBusy; }
  int32_t Size() const { return T.FSize; }
  int32_t LastHeight() const { return T.FLastHeight; }
  TRect ClearRect() const { return T.FClearRect; }
  bool& SpinX() { return T.FSpinX; }
  bool& SpinY() { return T.FSpinY; }
  bool& SpinZ() { return T.FSpinZ; }
  int32_t& Mode() { return T.FMode; }
  int32_t& ColorSet() { return T.FColorSet; }
  int32_t& FirstVertex() { return T.FFirstVertex; }
  int32_t& LastVertex() { return T.FLastVertex; }
  int32_t& FirstEdge() { return T.FFirstEdge; }
  int32_t& LastEdge() { return T.FLastEdge; }
  // The view in radians, as a frame turns by it.
  long double TiltY() const { return DegToRad(T.FViewY); }
  long double TiltX() const { return DegToRad(T.FViewX); }

  // Starts from a fresh frame and runs BuildVertices alone, at the size given here rather than the
  // engine's FSize.
  TFrameData Build(int32_t size) {
    TFrameData f;
    T.BuildVertices(f, size);
    return f;
  }
  // The angle goes into the new frame and leaves FAngle unset by the probe; the size is whatever
  // FSize holds at the call.
  TFrameData Step(long double angle) {
    TFrameData f;
    f.Angle = angle;
    T.StepFrame(f, T.FSize);
    return f;
  }
  void DrawLabels(const TFrameData& f) { T.DrawLabels(f); }
  void DrawEdge(const TFrameData& f, int32_t k) { T.DrawEdge(f, k); }
};
