// Turning points: direction of each turn, exactness of a zero turn, and the order of the tilt.
#include "Geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

namespace {

constexpr long double kHalfPi = std::numbers::pi_v<long double> / 2.0L;

void ExpectNear(const TPoint3D& p, long double x, long double y, long double z) {
  constexpr double kEps = 1e-15;
  EXPECT_NEAR(static_cast<double>(p.X), static_cast<double>(x), kEps);
  EXPECT_NEAR(static_cast<double>(p.Y), static_cast<double>(y), kEps);
  EXPECT_NEAR(static_cast<double>(p.Z), static_cast<double>(z), kEps);
}

bool SameBits(long double a, long double b) {
  // Compare the 80 significant bits only; the rest of the 16-byte slot is padding.
  return std::memcmp(&a, &b, 10) == 0;
}

using TRotation = TPoint3D (*)(const TPoint3D&, long double);
using TTurnRotation = TPoint3D (*)(const TPoint3D&, const TTurn&);
const TRotation kRotations[] = {RotateX, RotateY, RotateZ};

struct TTurnCase {
  const char* Name;
  TRotation Turn;
  TPoint3D In;
  TPoint3D Out;  // after a quarter turn
};

TEST(Geometry, QuarterTurnsAreRightHanded) {
  const TTurnCase cases[] = {
      {"Z turns X toward Y", RotateZ, {1, 0, 0}, {0, 1, 0}},
      {"X turns Y toward Z", RotateX, {0, 1, 0}, {0, 0, 1}},
      {"Y turns Z toward X", RotateY, {0, 0, 1}, {1, 0, 0}},
      {"Z turns Y toward -X", RotateZ, {0, 1, 0}, {-1, 0, 0}},
      {"X turns Z toward -Y", RotateX, {0, 0, 1}, {0, -1, 0}},
      {"Y turns X toward -Z", RotateY, {1, 0, 0}, {0, 0, -1}},
  };
  for (const TTurnCase& c : cases) {
    SCOPED_TRACE(c.Name);
    ExpectNear(c.Turn(c.In, kHalfPi), c.Out.X, c.Out.Y, c.Out.Z);
  }
}

TEST(Geometry, TheAxisComponentIsCopiedAndLengthKept) {
  const TPoint3D p = Point3D(37.25L, -11.5L, 90.125L);
  const long double a = 0.7L;
  EXPECT_TRUE(SameBits(RotateX(p, a).X, p.X));
  EXPECT_TRUE(SameBits(RotateY(p, a).Y, p.Y));
  EXPECT_TRUE(SameBits(RotateZ(p, a).Z, p.Z));
  for (const TRotation turn : kRotations) {
    const TPoint3D q = turn(p, a);
    const long double before = p.X * p.X + p.Y * p.Y + p.Z * p.Z;
    const long double after = q.X * q.X + q.Y * q.Y + q.Z * q.Z;
    EXPECT_NEAR(static_cast<double>(after), static_cast<double>(before), 1e-12);
  }
}

TEST(Geometry, AZeroTurnKeepsEveryBit) {
  const TPoint3D points[] = {{100, 100, 100}, {-100, -100, 100}, {1.0L / 3.0L, -2.0L / 7.0L, 1e-300L},
                             {-90, 90, -90}};
  for (const TPoint3D& p : points) {
    for (const TRotation turn : kRotations) {
      const TPoint3D q = turn(p, 0.0L);
      EXPECT_TRUE(SameBits(q.X, p.X) && SameBits(q.Y, p.Y) && SameBits(q.Z, p.Z));
    }
  }
}

// A frame works out each angle's sine and cosine once and turns every point by them: each point
// must come out with every bit it has when turned by the angle itself.
TEST(Geometry, ATurnWorkedOutOnceTurnsEveryPointAsItsAngleDoes) {
  const TTurnRotation byTurn[] = {RotateX, RotateY, RotateZ};
  const long double angles[] = {0.0L, 0.7L, -2.5L, kHalfPi, 359.0L * std::numbers::pi_v<long double> / 180.0L};
  const TPoint3D points[] = {{100, 100, 100}, {-57, 12, 0}, {1.0L / 3.0L, -2.0L / 7.0L, 1e-300L}};
  for (const long double a : angles) {
    const TTurn turn = Turn(a);
    for (const TPoint3D& p : points) {
      for (int axis = 0; axis < 3; ++axis) {
        const TPoint3D q = kRotations[axis](p, a), r = byTurn[axis](p, turn);
        EXPECT_TRUE(SameBits(q.X, r.X) && SameBits(q.Y, r.Y) && SameBits(q.Z, r.Z)) << "axis " << axis << ", angle " << static_cast<double>(a);
      }
      const TPoint3D t = Tilt(p, a, -a / 3), u = Tilt(p, Turn(a), Turn(-a / 3));
      EXPECT_TRUE(SameBits(t.X, u.X) && SameBits(t.Y, u.Y) && SameBits(t.Z, u.Z)) << "tilt, angle " << static_cast<double>(a);
    }
  }
}

TEST(Geometry, TiltTurnsAboutYFirst) {
  ExpectNear(Tilt(Point3D(1, 0, 0), kHalfPi, kHalfPi), 0, 1, 0);
  // The other order would give (0, 0, -1).
  ExpectNear(RotateY(RotateX(Point3D(1, 0, 0), kHalfPi), kHalfPi), 0, 0, -1);
  // A zero X tilt leaves the Y turn alone.
  ExpectNear(Tilt(Point3D(0, 0, 1), kHalfPi, 0.0L), 1, 0, 0);
}

TEST(Geometry, PointsAreValues) {
  TPoint3D p = Point3D(1, 2, 3);
  p = RotateZ(p, kHalfPi);  // stored over its own input
  ExpectNear(p, -2, 1, 3);
}

}  // namespace
