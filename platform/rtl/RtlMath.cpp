#include "RtlMath.h"

#include "Errors.h"

#include <cfloat>
#include <cmath>

namespace {

// -2^63 <= x < 2^63; false for a NaN.
bool FitsInt64(long double x) {
  constexpr long double kTwo63 = 9223372036854775808.0L;
  return x >= -kTwo63 && x < kTwo63;
}

constexpr long double PowerOfTwo(int n) {
  long double p = 1.0L;
  for (int i = 0; i < n; ++i) p *= 2.0L;
  return p;
}
constexpr long double kTwo52 = 4503599627370496.0L;

}  // namespace

int64_t Round(long double x) {
  // The common case without the library's trunc and the x87 control word it sets twice: added to
  // 1.5 times the power of two whose unit in the last place is 1, x is rounded to a whole number
  // (taken off again exactly). Whatever the rounding mode, a whole number less than a half away
  // is the nearest; anything else (a tie, a mode that went the other way, a large x or a NaN)
  // goes the careful way below. Below 2^52 the whole number is a double's too, which converts
  // without the control word.
  constexpr long double kWhole = 1.5L * PowerOfTwo(LDBL_MANT_DIG - 1);
  if (x > -kTwo52 && x < kTwo52) {
    const long double near = (x + kWhole) - kWhole;
    const long double off = x - near;
    if (off > -0.5L && off < 0.5L) return static_cast<int64_t>(static_cast<double>(near));
  }
  // Ties to even, whatever the rounding mode the caller left behind.
  long double r = std::trunc(x);
  const long double diff = x - r;  // exact: x and r share their binade or r is 0
  if (diff > 0.5L || (diff == 0.5L && std::fmod(r, 2.0L) != 0.0L)) r += 1.0L;
  else if (diff < -0.5L || (diff == -0.5L && std::fmod(r, 2.0L) != 0.0L)) r -= 1.0L;
  if (!FitsInt64(r)) throw EInvalidOp();
  return static_cast<int64_t>(r);
}

int64_t Round(double x) {
  // As above, with the double's own 53 bits; a double is a long double too, for the careful way.
  constexpr double kWhole = 1.5 * 4503599627370496.0;  // 1.5 * 2^52
  if (x > -2251799813685248.0 && x < 2251799813685248.0) {  // 2^51
    const double near = (x + kWhole) - kWhole;
    const double off = x - near;
    if (off > -0.5 && off < 0.5) return static_cast<int64_t>(near);
  }
  return Round(static_cast<long double>(x));
}

int64_t Trunc(long double x) {
  const long double r = std::trunc(x);
  if (!FitsInt64(r)) throw EInvalidOp();
  return static_cast<int64_t>(r);
}

long double DegToRad(long double degrees) { return degrees * kPiOn180; }
