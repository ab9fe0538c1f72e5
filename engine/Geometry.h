// Points of the figure and the pure routines that turn them. All in long double (80-bit
// extended), each product formed and rounded before the sum or difference that uses it.
#pragma once

struct TPoint3D {
  long double X = 0.0L;
  long double Y = 0.0L;
  long double Z = 0.0L;
};

TPoint3D Point3D(long double x, long double y, long double z);

// A turn by an angle in radians: its sine and cosine, worked out once for all the points a frame
// turns by it (where long double is done in software, they are most of a frame's work).
struct TTurn {
  long double Sin = 0.0L;
  long double Cos = 1.0L;
};
TTurn Turn(long double a);

// Right-handed turns by a radians: about X, Y toward Z; about Y, Z toward X; about Z, X toward Y.
// A point turned by Turn(a) is the very same point as turned by a.
TPoint3D RotateX(const TPoint3D& p, long double a);
TPoint3D RotateY(const TPoint3D& p, long double a);
TPoint3D RotateZ(const TPoint3D& p, long double a);
TPoint3D RotateX(const TPoint3D& p, const TTurn& t);
TPoint3D RotateY(const TPoint3D& p, const TTurn& t);
TPoint3D RotateZ(const TPoint3D& p, const TTurn& t);
// The view tilt: about Y by angleY first, then about X by angleX.
TPoint3D Tilt(const TPoint3D& p, long double angleY, long double angleX);
TPoint3D Tilt(const TPoint3D& p, const TTurn& turnY, const TTurn& turnX);
