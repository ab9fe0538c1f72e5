#include "Geometry.h"

#include <cmath>

TPoint3D Point3D(long double x, long double y, long double z) { return TPoint3D{x, y, z}; }

// Each result is built from a copy of the input, so a caller may store it over the input.
TPoint3D RotateX(const TPoint3D& p, long double a) {
  const long double s = std::sin(a);
  const long double c = std::cos(a);
  const long double y1 = p.Y * c;
  const long double y2 = p.Z * s;
  const long double z1 = p.Y * s;
  const long double z2 = p.Z * c;
  return TPoint3D{p.X, y1 - y2, z1 + z2};
}

TPoint3D RotateY(const TPoint3D& p, long double a) {
  const long double s = std::sin(a);
  const long double c = std::cos(a);
  const long double x1 = p.X * c;
  const long double x2 = p.Z * s;
  const long double z1 = (-p.X) * s;
  const long double z2 = p.Z * c;
  return TPoint3D{x1 + x2, p.Y, z1 + z2};
}

TPoint3D RotateZ(const TPoint3D& p, long double a) {
  const long double s = std::sin(a);
  const long double c = std::cos(a);
  const long double x1 = p.X * c;
  const long double x2 = p.Y * s;
  const long double y1 = p.X * s;
  const long double y2 = p.Y * c;
  return TPoint3D{x1 - x2, y1 + y2, p.Z};
}

TPoint3D Tilt(const TPoint3D& p, long double angleY, long double angleX) {
  const TPoint3D q = RotateY(p, angleY);
  return RotateX(q, angleX);
}
