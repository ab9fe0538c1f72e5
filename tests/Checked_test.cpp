// Checked integer arithmetic: results at the edges of the range, and the error at one step past.
#include "Checked.h"
#include "Errors.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace {

constexpr int32_t kMin32 = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax32 = std::numeric_limits<int32_t>::max();
constexpr int64_t kMin64 = std::numeric_limits<int64_t>::min();
constexpr int64_t kMax64 = std::numeric_limits<int64_t>::max();

// One operation and its outcome. Op is a function so that the call runs inside EXPECT_THROW, not
// while the table is being built, where a throw would end the test.
struct TCase32 {
  const char* Name;
  std::function<int32_t()> Op;
  int32_t Expected;  // ignored when Overflows
  bool Overflows;
};

TEST(Checked, ThirtyTwoBitOperations) {
  // The range has one more value below zero than above, so negating kMin32, or multiplying or
  // dividing it by -1, gives 2147483648, one past the top. kMax32 / 2 is 1073741823: doubled it is
  // 2147483646, which fits, while doubling the next number does not. -399 / 4 is -99.75 and gives
  // -99, where rounding down would give -100.
  const TCase32 cases[] = {
      {"add at the top", [] { return CheckedAdd32(kMax32 - 1, 1); }, kMax32, false},
      {"add past the top", [] { return CheckedAdd32(kMax32, 1); }, 0, true},
      {"add past the bottom", [] { return CheckedAdd32(kMin32, -1); }, 0, true},
      {"sub to the bottom", [] { return CheckedSub32(kMin32 + 1, 1); }, kMin32, false},
      {"sub past the bottom", [] { return CheckedSub32(kMin32, 1); }, 0, true},
      {"sub past the top", [] { return CheckedSub32(0, kMin32); }, 0, true},
      {"mul doubles a size", [] { return CheckedMul32(2, 100); }, 200, false},
      {"mul at the top", [] { return CheckedMul32(2, kMax32 / 2); }, kMax32 - 1, false},
      {"mul past the top", [] { return CheckedMul32(2, kMax32 / 2 + 1); }, 0, true},
      {"mul of the bottom by -1", [] { return CheckedMul32(kMin32, -1); }, 0, true},
      {"neg of the top", [] { return CheckedNeg32(kMax32); }, kMin32 + 1, false},
      {"neg of the bottom", [] { return CheckedNeg32(kMin32); }, 0, true},
      {"div truncates toward zero", [] { return CheckedDiv32(-399, 4); }, -99, false},
      {"div of the bottom by -1", [] { return CheckedDiv32(kMin32, -1); }, 0, true},
  };
  for (const TCase32& c : cases) {
    // Adds the case's name to a failure, since all cases share the same two checks.
    SCOPED_TRACE(c.Name);
    if (c.Overflows) EXPECT_THROW(c.Op(), EIntOverflow);
    else EXPECT_EQ(c.Op(), c.Expected);
  }
}

TEST(Checked, SixtyFourBitOperations) {
  EXPECT_EQ(CheckedAdd64(kMax64 - 5, 5), kMax64);
  EXPECT_THROW(CheckedAdd64(kMax64, 1), EIntOverflow);
  EXPECT_EQ(CheckedSub64(kMin64 + 5, 5), kMin64);
  EXPECT_THROW(CheckedSub64(kMin64, 1), EIntOverflow);
  // 2^31 times 2^31 is 2^62, which fits; one more doubling gives 2^63, one past kMax64.
  EXPECT_EQ(CheckedMul64(int64_t{1} << 31, int64_t{1} << 31), int64_t{1} << 62);
  EXPECT_THROW(CheckedMul64(int64_t{1} << 32, int64_t{1} << 31), EIntOverflow);
  EXPECT_EQ(CheckedNeg64(kMax64), kMin64 + 1);
  EXPECT_THROW(CheckedNeg64(kMin64), EIntOverflow);
}

TEST(Checked, DivisionByZeroIsItsOwnError) {
  // A zero divisor throws EDivByZero, not the EIntOverflow that kMin32 / -1 gives.
  EXPECT_THROW(CheckedDiv32(403, 0), EDivByZero);
}

TEST(Checked, RangeChecks) {
  // Both bounds belong to the range: 1 and 8 pass, 0 and 9 throw.
  EXPECT_EQ(RangeCheck(1, 1, 8), 1);
  EXPECT_EQ(RangeCheck(8, 1, 8), 8);
  EXPECT_THROW(RangeCheck(0, 1, 8), ERangeError);
  EXPECT_THROW(RangeCheck(9, 1, 8), ERangeError);
  EXPECT_EQ(ToInt32(kMax32), kMax32);
  EXPECT_EQ(ToInt32(kMin32), kMin32);
  // Widened before the 1 is added, as the sum would overflow in 32 bits before ToInt32 saw it.
  EXPECT_THROW(ToInt32(int64_t{kMax32} + 1), ERangeError);
  EXPECT_THROW(ToInt32(int64_t{kMin32} - 1), ERangeError);
}

TEST(Errors, MessagesAreTheProgramsOwn) {
  EXPECT_EQ(EIntOverflow().Message(), "Integer overflow");
  EXPECT_EQ(ERangeError().Message(), "Range check error");
  EXPECT_EQ(EInvalidOp().Message(), "Invalid floating point operation");
  EXPECT_EQ(EDivByZero().Message(), "Division by zero");
  EXPECT_EQ(EListError(3).Message(), "List index out of bounds (3)");
  // One handler catches them all by the common base, and what() is the message.
  try {
    // Caught by reference to the base, so the thrown object keeps its own type and message.
    throw ERangeError();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Range check error");
  }
}

}  // namespace
