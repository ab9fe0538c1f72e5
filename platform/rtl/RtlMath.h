// Extended-precision helpers of the run-time library: conversions from long double (the 80-bit
// extended type) to integers, and degrees to radians. A value that does not fit a 64-bit integer,
// or is not a number, raises EInvalidOp instead of giving an undefined result.
#pragma once

#include <cstdint>

// pi/180 as the long double nearest to it.
inline constexpr long double kPiOn180 = 3.141592653589793238462643383279502884L / 180.0L;

// Nearest integer, a half going to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
int64_t Round(long double x);
// The same for a double (the figure's dots are worked out in doubles).
int64_t Round(double x);
// Toward zero (-90.9 -> -90).
int64_t Trunc(long double x);
// degrees * pi/180, worked in long double.
long double DegToRad(long double degrees);
