// Points of the figure and the pure routines that turn them. All in long double (80-bit
// extended), each product formed and rounded before the sum or difference that uses it.
#pragma once

struct TPoint3D {
  long double X = 0.0L;
  long double Y = 0.0L;
  long double Z = 0.0L;
};

TPoint3D Point3D(long double x, long double y, long double z);

// Right-handed turns by a radians: about X, Y toward Z; about Y, Z toward X; about Z, X toward Y.
TPoint3D RotateX(const TPoint3D& p, long double a);
TPoint3D RotateY(const TPoint3D& p, long double a);
TPoint3D RotateZ(const TPoint3D& p, long double a);
// The view tilt: about Y by angleY first, then about X by angleX.
TPoint3D Tilt(const TPoint3D& p, long double angleY, long double angleX);
