/*
 * Turns points with plain rotation formulas: the overloads taking an angle get its sine and cosine
 * from Turn and pass on to those taking a TTurn, which alone hold the arithmetic, so both give the
 * same result.
 */
#include "Geometry.h"

#include <cmath>

TPoint3D Point3D(long double x, long double y, long double z) { return TPoint3D{x, y, z}; }

TTurn Turn(long double a) { return TTurn{std::sin(a), std::cos(a)}; }

// Each result is built from a copy of the input, so a caller may store it over the input.
TPoint3D RotateX(const TPoint3D& p, long double a) { return RotateX(p, Turn(a)); }

// With Sin 1 and Cos 0 the point (0, 1, 0) becomes (0, 0, 1).
TPoint3D RotateX(const TPoint3D& p, const TTurn& t) {
  const long double s = t.Sin;
  const long double c = t.Cos;
  const long double y1 = p.Y * c;
  const long double y2 = p.Z * s;
  const long double z1 = p.Y * s;
  const long double z2 = p.Z * c;
  return TPoint3D{p.X, y1 - y2, z1 + z2};
}

TPoint3D RotateY(const TPoint3D& p, long double a) { return RotateY(p, Turn(a)); }

TPoint3D RotateY(const TPoint3D& p, const TTurn& t) {
  const long double s = t.Sin;
  const long double c = t.Cos;
  const long double x1 = p.X * c;
  const long double x2 = p.Z * s;
  const long double z1 = (-p.X) * s;
  const long double z2 = p.Z * c;
  return TPoint3D{x1 + x2, p.Y, z1 + z2};
}

TPoint3D RotateZ(const TPoint3D& p, long double a) { return RotateZ(p, Turn(a)); }

TPoint3D RotateZ(const TPoint3D& p, const TTurn& t) {
  const long double s = t.Sin;
  const long double c = t.Cos;
  const long double x1 = p.X * c;
  const long double x2 = p.Y * s;
  const long double y1 = p.X * s;
  const long double y2 = p.Y * c;
  return TPoint3D{x1 - x2, y1 + y2, p.Z};
}

TPoint3D Tilt(const TPoint3D& p, long double angleY, long double angleX) { return Tilt(p, Turn(angleY), Turn(angleX)); }

// The order matters: with both turns at Sin 1 and Cos 0, (0, 0, 1) goes to (1, 0, 0) and stays
// there, while X first would give (0, -1, 0).
TPoint3D Tilt(const TPoint3D& p, const TTurn& turnY, const TTurn& turnX) {
  const TPoint3D q = RotateY(p, turnY);
  return RotateX(q, turnX);
}
