/*
 * Sums, differences and products run a compiler overflow builtin through one template, which
 * throws when the exact result does not fit the type. Negation is subtraction from zero, so it
 * shares that test, while division and the range checks compare their operands before computing or
 * casting.
 */
#include "Checked.h"

#include "Errors.h"

#include <limits>

namespace {

template <typename T, typename Op>
T Checked(T a, T b, Op op) {
  T result{};
  if (op(a, b, &result)) throw EIntOverflow();
  return result;
}

}  // namespace

int32_t CheckedAdd32(int32_t a, int32_t b) {
  return Checked(a, b, [](int32_t x, int32_t y, int32_t* r) { return __builtin_add_overflow(x, y, r); });
}
int32_t CheckedSub32(int32_t a, int32_t b) {
  return Checked(a, b, [](int32_t x, int32_t y, int32_t* r) { return __builtin_sub_overflow(x, y, r); });
}
int32_t CheckedMul32(int32_t a, int32_t b) {
  return Checked(a, b, [](int32_t x, int32_t y, int32_t* r) { return __builtin_mul_overflow(x, y, r); });
}
// Only -2147483648 raises here: 0 minus it is 2147483648, one above the largest int32_t.
int32_t CheckedNeg32(int32_t a) { return CheckedSub32(0, a); }

int32_t CheckedDiv32(int32_t a, int32_t b) {
  if (b == 0) throw EDivByZero();
  // The one quotient that overflows, 2147483648; it must be caught before the division, which
  // would be undefined behaviour.
  if (a == std::numeric_limits<int32_t>::min() && b == -1) throw EIntOverflow();
  return a / b;
}

int64_t CheckedAdd64(int64_t a, int64_t b) {
  return Checked(a, b, [](int64_t x, int64_t y, int64_t* r) { return __builtin_add_overflow(x, y, r); });
}
int64_t CheckedSub64(int64_t a, int64_t b) {
  return Checked(a, b, [](int64_t x, int64_t y, int64_t* r) { return __builtin_sub_overflow(x, y, r); });
}
int64_t CheckedMul64(int64_t a, int64_t b) {
  return Checked(a, b, [](int64_t x, int64_t y, int64_t* r) { return __builtin_mul_overflow(x, y, r); });
}
int64_t CheckedNeg64(int64_t a) { return CheckedSub64(0, a); }

int64_t RangeCheck(int64_t value, int64_t low, int64_t high) {
  if (value < low || value > high) throw ERangeError();
  return value;
}

int32_t ToInt32(int64_t value) {
  return static_cast<int32_t>(
      RangeCheck(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}
