// Extended-to-integer conversions and degrees to radians.
#include "Errors.h"
#include "RtlMath.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

struct TRoundCase {
  long double In;
  int64_t Round;
  int64_t Trunc;
};

// The geometry is written for the 80-bit extended type: its results, rounded to pixels, are those of
// that type. A wider long double (the page's: IEEE binary128, 113 bits, in software) differs in
// the last places, enough for the spin angle to reach its wrap at 1080 degrees a tick sooner
// (bench/web_trace.sh), so this fails there.
TEST(RtlMath, LongDoubleIsTheEightyBitExtendedType) {
  EXPECT_EQ(LDBL_MANT_DIG, 64);
  EXPECT_EQ(std::numeric_limits<long double>::digits, 64);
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
