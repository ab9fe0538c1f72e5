// Extended-to-integer conversions and degrees to radians.
#include "Errors.h"
#include "RtlMath.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cfenv>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace {

struct TRoundCase {
  long double In;
  int64_t Round;
  int64_t Trunc;
};

// The geometry computes in the widest floating type the platform has: the x87 80-bit extended
// type on x86 (a 64-bit mantissa), IEEE binary128 in the page's WebAssembly (113 bits, done in
// software). The wider type differs in the last places, enough for the spin angle to reach its
// wrap at 1080 degrees a tick sooner there (bench/web_trace.sh); a type narrower than 64 bits
// would lose the desktop's figure.
TEST(RtlMath, LongDoubleIsThePlatformsWidestType) {
#if defined(__wasm__)
  constexpr int kWidest = 113;
#else
  constexpr int kWidest = 64;
#endif
  EXPECT_EQ(LDBL_MANT_DIG, kWidest);
  EXPECT_EQ(std::numeric_limits<long double>::digits, kWidest);
}

TEST(RtlMath, RoundHalvesToEvenAndTruncTowardZero) {
  const TRoundCase cases[] = {
      {0.0L, 0, 0},          {-0.0L, 0, 0},         {0.5L, 0, 0},
      {1.5L, 2, 1},          {2.5L, 2, 2},          {3.5L, 4, 3},
      {-0.5L, 0, 0},         {-2.5L, -2, -2},       {-3.5L, -4, -3},
      {2.4999999L, 2, 2},    {2.5000001L, 3, 2},    {-90.9L, -91, -90},
      {90.9L, 91, 90},       {1e18L + 0.5L, 1000000000000000000, 1000000000000000000},
      // 2^62 + 0.5 is exact in 64 bits of mantissa and goes to the even 2^62.
      {4611686018427387904.5L, 4611686018427387904, 4611686018427387904},
      {-9223372036854775808.0L, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::min()},
  };
  for (const TRoundCase& c : cases) {
    SCOPED_TRACE(static_cast<double>(c.In));
    EXPECT_EQ(Round(c.In), c.Round);
    EXPECT_EQ(Trunc(c.In), c.Trunc);
  }
}

// Round is the nearest whole number, ties to even, under whichever rounding mode the caller left:
// against the C library's nearbyint in the default mode, over values near whole numbers and
// halves at many sizes (the fast way below 2^52 and the careful one beyond), in every mode the
// platform lets a program set.
TEST(RtlMath, RoundIsTheNearestInEveryRoundingMode) {
  std::vector<long double> values;
  for (long double scale = 1.0L; scale < 1e18L; scale *= 7.3L)
    for (const long double fraction : {0.0L, 0.25L, 0.5L, 0.75L, 0.4999999999L, 0.5000000001L, 1e-9L})
      for (const long double sign : {1.0L, -1.0L}) {
        const long double whole = std::floor(scale);
        values.push_back(sign * (whole + fraction));
        values.push_back(sign * std::nextafter(whole + 0.5L, 0.0L));
        values.push_back(sign * std::nextafter(whole + 0.5L, 2.0L * whole + 2.0L));
        // And the doubles next to the half, which a double's rounding meets.
        const double half = static_cast<double>(whole) + 0.5;
        values.push_back(sign * static_cast<long double>(std::nextafter(half, 0.0)));
        values.push_back(sign * static_cast<long double>(std::nextafter(half, 2.0 * half)));
      }
  values.push_back(4503599627370495.5L);   // 2^52 - 0.5
  values.push_back(4503599627370496.5L);   // 2^52 + 0.5
  values.push_back(-4503599627370497.5L);
  std::vector<int64_t> nearest;
  ASSERT_EQ(std::fegetround(), FE_TONEAREST);
  for (const long double x : values) nearest.push_back(static_cast<int64_t>(std::nearbyint(x)));
  for (const int mode : {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
    if (std::fesetround(mode) != 0) continue;  // a mode this platform has not
    for (size_t i = 0; i < values.size(); ++i) {
      const int64_t rounded = Round(values[i]);
      // The double nearest, where it is the same number.
      const auto asDouble = static_cast<double>(values[i]);
      const bool exactDouble = static_cast<long double>(asDouble) == values[i];
      const int64_t roundedDouble = exactDouble ? Round(asDouble) : nearest[i];
      std::fesetround(FE_TONEAREST);
      ASSERT_EQ(rounded, nearest[i]) << "mode " << mode << ": " << static_cast<double>(values[i]);
      ASSERT_EQ(roundedDouble, nearest[i]) << "mode " << mode << ", as a double: " << asDouble;
      std::fesetround(mode);
    }
    std::fesetround(FE_TONEAREST);
  }
}

TEST(RtlMath, ValuesBeyondSixtyFourBitsAreInvalid) {
  const long double bad[] = {9223372036854775808.0L, -9223372036854777856.0L, 1e30L,
                             std::numeric_limits<long double>::infinity(),
                             -std::numeric_limits<long double>::infinity(),
                             std::numeric_limits<long double>::quiet_NaN()};
  for (const long double x : bad) {
    SCOPED_TRACE(static_cast<double>(x));
    EXPECT_THROW(Round(x), EInvalidOp);
    EXPECT_THROW(Trunc(x), EInvalidOp);
  }
  // Just below 2^63 still fits.
  EXPECT_EQ(Round(9223372036854775807.0L - 1024.0L), Trunc(9223372036854775807.0L - 1024.0L));
}

TEST(RtlMath, DegToRadWorksInExtended) {
  EXPECT_EQ(DegToRad(0.0L), 0.0L);
  EXPECT_EQ(DegToRad(180.0L), 180.0L * kPiOn180);
  EXPECT_NEAR(static_cast<double>(DegToRad(180.0L)), std::numbers::pi, 1e-15);
  // The constant is pi/180 to the last bit of the extended type, not a double widened.
  EXPECT_NE(kPiOn180, static_cast<long double>(static_cast<double>(kPiOn180)));
  EXPECT_LT(std::fabs(std::sin(DegToRad(180.0L))), 1e-18L);
}

}  // namespace
