#include "ExtendedText.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// A whole number in base 10^9, the lowest limb first.
class TDecimal {
public:
  void MultiplyAdd(uint64_t factor, uint64_t add) {  // factor and add at most 2^32
    uint64_t carry = add;
    for (uint32_t& limb : FLimbs) {
      const uint64_t v = limb * factor + carry;
      limb = static_cast<uint32_t>(v % kBase);
      carry = v / kBase;
    }
    for (; carry != 0; carry /= kBase) FLimbs.push_back(static_cast<uint32_t>(carry % kBase));
  }
  std::string Digits() const {
    if (FLimbs.empty()) return "0";
    std::string digits = std::to_string(FLimbs.back());
    for (size_t i = FLimbs.size() - 1; i-- > 0;) {
      const std::string limb = std::to_string(FLimbs[i]);
      digits += std::string(9 - limb.size(), '0') + limb;
    }
    return digits;
  }

private:
  static constexpr uint64_t kBase = 1000000000;
  std::vector<uint32_t> FLimbs;
};

// The finite, positive value's decimal digits exactly: value = digits * 10^-scale.
std::string ExactDigits(long double value, int& scale) {
  int exponent = 0;
  // value = mantissa * 2^shift, the mantissa a whole number of at most the type's digits.
  long double rest = std::ldexp(std::frexp(value, &exponent), LDBL_MANT_DIG);
  const int shift = exponent - LDBL_MANT_DIG;
  TDecimal n;
  // The mantissa 32 bits at a time from the top; every step is exact.
  for (int at = (LDBL_MANT_DIG + 31) / 32 - 1; at >= 0; --at) {
    const long double chunk = std::floor(std::ldexp(rest, -32 * at));
    rest -= std::ldexp(chunk, 32 * at);
    n.MultiplyAdd(uint64_t{1} << 32, static_cast<uint64_t>(chunk));
  }
  scale = 0;
  for (int left = shift; left > 0; left -= 32) n.MultiplyAdd(uint64_t{1} << (left < 32 ? left : 32), 0);
  // 2^-k = 5^k / 10^k: thirteen fives at a time (5^13 < 2^32).
  for (int left = -shift; left > 0; left -= 13) {
    const int fives = left < 13 ? left : 13;
    uint64_t factor = 1;
    for (int i = 0; i < fives; ++i) factor *= 5;
    n.MultiplyAdd(factor, 0);
    scale += fives;
  }
  return n.Digits();
}

}  // namespace

std::string ExtendedToText(long double value, int significant) {
  if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  const size_t precision = significant < 1 ? 1 : static_cast<size_t>(significant);
  const std::string sign = std::signbit(value) ? "-" : "";

  // precision digits, value = digits * 10^-scale, rounded half to even as C's printf rounds.
  std::string digits;
  int scale = 0;
  if (value == 0) {
    digits.assign(precision, '0');
    scale = static_cast<int>(precision) - 1;
  } else {
    digits = ExactDigits(std::fabs(value), scale);
    if (digits.size() <= precision) {
      scale += static_cast<int>(precision - digits.size());
      digits.append(precision - digits.size(), '0');
    } else {
      const char next = digits[precision];
      const bool beyond = digits.find_first_not_of('0', precision + 1) != std::string::npos;
      const bool odd = (digits[precision - 1] - '0') % 2 == 1;
      scale -= static_cast<int>(digits.size() - precision);
      digits.resize(precision);
      if (next > '5' || (next == '5' && (beyond || odd))) {
        size_t i = precision;
        while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
        if (i > 0) {
          ++digits[i - 1];
        } else {  // 99..9 became 100..0, one digit longer
          digits.insert(digits.begin(), '1');
          digits.pop_back();
          --scale;
        }
      }
    }
  }

  // The exponent of the first digit decides the style, as for "%g".
  const int exponent = static_cast<int>(precision) - 1 - scale;
  if (exponent < -4 || exponent >= static_cast<int>(precision)) {
    const std::string power = std::to_string(exponent < 0 ? -exponent : exponent);
    return sign + digits[0] + "." + digits.substr(1) + (exponent < 0 ? "e-" : "e+") +
           (power.size() < 2 ? "0" : "") + power;
  }
  if (exponent >= 0) {
    const size_t whole = static_cast<size_t>(exponent) + 1;
    return sign + digits.substr(0, whole) + "." + digits.substr(whole);
  }
  return sign + "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
}
