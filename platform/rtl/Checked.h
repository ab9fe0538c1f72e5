// Overflow- and range-checked integer arithmetic.
// Every integer sum, product and negation the program makes goes through these: an overflow raises
// EIntOverflow, a value outside its allowed range raises ERangeError, and nothing wraps silently.
#pragma once

#include <cstdint>

int32_t CheckedAdd32(int32_t a, int32_t b);
int32_t CheckedSub32(int32_t a, int32_t b);
int32_t CheckedMul32(int32_t a, int32_t b);
int32_t CheckedNeg32(int32_t a);
// Integer division truncating toward zero; a zero divisor raises EDivByZero.
int32_t CheckedDiv32(int32_t a, int32_t b);

int64_t CheckedAdd64(int64_t a, int64_t b);
int64_t CheckedSub64(int64_t a, int64_t b);
int64_t CheckedMul64(int64_t a, int64_t b);
int64_t CheckedNeg64(int64_t a);

// value itself when low <= value <= high, else ERangeError.
int64_t RangeCheck(int64_t value, int64_t low, int64_t high);
// A 64-bit value that must fit a signed 32-bit integer.
int32_t ToInt32(int64_t value);
