// A long double as the text "%#.*Lg" makes of it, from the value's every bit: exact digits, ties
// to even, a carry into a new digit, the switch to an exponent, signs and the values that are not
// numbers; and the same text as the C library's where that library prints every bit.
#include "ExtendedText.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

namespace {

struct TTextCase {
  long double Value;  // exact in every long double of 64 bits of mantissa or more
  int Digits;
  const char* Text;
};

TEST(ExtendedText, AsCsPrintfWritesIt) {
  const TTextCase cases[] = {
      {0.0L, 21, "0.00000000000000000000"},
      {-0.0L, 3, "-0.00"},
      {1.0L, 21, "1.00000000000000000000"},
      {0.1, 21, "0.100000000000000005551"},                 // a double's 0.1, to more than its digits
      {1.0L + 0x1p-60L, 21, "1.00000000000000000087"},      // beyond any double
      {-12.75L, 5, "-12.750"},
      {0.125L, 2, "0.12"},                                   // ties go to the even digit
      {0.375L, 2, "0.38"},
      {2.5L, 1, "2."},
      {3.5L, 1, "4."},
      {0.5L, 1, "0.5"},
      {0.1250000001L, 2, "0.13"},                            // past the tie goes up
      {9.96875L, 2, "10."},                                  // a carry into a new digit
      {999.5L, 3, "1.00e+03"},                               // ... that needs the exponent
      {0x1p-13L, 3, "0.000122"},                             // the last fixed size
      {0x1p-20L, 3, "9.54e-07"},
      {0x1p-1074L, 3, "4.94e-324"},
      {0x1p70L, 21, "1.18059162071741130342e+21"},
      {1080.0L, 21, "1080.00000000000000000"},
      {1.0L, 0, "1."},                                       // at least one digit
  };
  for (const TTextCase& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(ExtendedToText(c.Value, c.Digits), c.Text);
  }
  EXPECT_EQ(ExtendedToText(std::numeric_limits<long double>::infinity(), 21), "inf");
  EXPECT_EQ(ExtendedToText(-std::numeric_limits<long double>::infinity(), 21), "-inf");
  EXPECT_EQ(ExtendedToText(std::numeric_limits<long double>::quiet_NaN(), 21), "nan");
}

// Where the C library prints a long double's every bit, the two agree on values of every size and
// on the spin angles' range, the type's last bits included.
TEST(ExtendedText, AgreesWithAPrintfThatPrintsEveryBit) {
  char probe[64];
  std::snprintf(probe, sizeof probe, "%.30Lg", 1.0L + LDBL_EPSILON);
  if (std::string(probe) == "1") GTEST_SKIP() << "this C library prints a long double through a double";
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> angles(-360.0, 1080.0);
  std::uniform_int_distribution<int> exponents(-400, 400);
  for (int i = 0; i < 20000; ++i) {
    long double value = i % 2 == 0 ? static_cast<long double>(angles(random))
                                   : std::ldexp(static_cast<long double>(angles(random)), exponents(random));
    value += std::ldexp(value, -60) * static_cast<long double>(i % 13);  // bits no double has
    const int digits = 1 + i % 25;
    char expected[128];
    std::snprintf(expected, sizeof expected, "%#.*Lg", digits, value);
    ASSERT_EQ(ExtendedToText(value, digits), expected) << digits << " digits";
  }
}

}  // namespace
