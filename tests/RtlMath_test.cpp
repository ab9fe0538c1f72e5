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
