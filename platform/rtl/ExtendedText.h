// A long double as decimal text: what C's "%#.*Lg" writes, worked out here from the value's every
// bit. Not every C library does that (the page's rounds a long double to a double first), and
// tools that compare the platforms' numbers need all the digits of each.
#pragma once

#include <string>

// significant digits (at least 1) in the style of "%#.*Lg": fixed or with an exponent as the
// value's size asks, trailing zeros and the point kept; "inf", "-inf", "nan" as they are.
std::string ExtendedToText(long double value, int significant);
