#include "RtlMath.h"

#include "Errors.h"

#include <cmath>

namespace {

// -2^63 <= x < 2^63; false for a NaN.
bool FitsInt64(long double x) {
  constexpr long double kTwo63 = 9223372036854775808.0L;
  return x >= -kTwo63 && x < kTwo63;
}

}  // namespace

int64_t Round(long double x) {
  // Ties to even, whatever the rounding mode the caller left behind.
  long double r = std::trunc(x);
  const long double diff = x - r;  // exact: x and r share their binade or r is 0
  if (diff > 0.5L || (diff == 0.5L && std::fmod(r, 2.0L) != 0.0L)) r += 1.0L;
  else if (diff < -0.5L || (diff == -0.5L && std::fmod(r, 2.0L) != 0.0L)) r -= 1.0L;
  if (!FitsInt64(r)) throw EInvalidOp();
  return static_cast<int64_t>(r);
}

int64_t Trunc(long double x) {
  const long double r = std::trunc(x);
  if (!FitsInt64(r)) throw EInvalidOp();
  return static_cast<int64_t>(r);
}

long double DegToRad(long double degrees) { return degrees * kPiOn180; }
