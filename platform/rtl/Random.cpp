#include "Random.h"

namespace {

// A 32-bit linear congruential step (full period).
constexpr uint32_t kMultiplier = 1664525u;
constexpr uint32_t kIncrement = 1013904223u;

}  // namespace

int32_t TRandomGenerator::Next(int32_t range) {
  FState = FState * kMultiplier + kIncrement;
  if (range <= 0) return 0;
  // The high bits pick the result, since the low bits of such a generator repeat quickly.
  return static_cast<int32_t>((static_cast<uint64_t>(FState) * static_cast<uint32_t>(range)) >> 32);
}

// A step is x -> a x + c (mod 2^32); two steps of (a, c) are one of (a a, a c + c), so the count's
// binary digits pick the powers of the step that make it up.
void TRandomGenerator::Skip(uint64_t count) {
  uint32_t a = kMultiplier, c = kIncrement;
  for (; count != 0; count >>= 1) {
    if (count & 1) FState = FState * a + c;
    c = a * c + c;
    a = a * a;
  }
}

TRandomGenerator& ProgramRandom() {
  // It belongs to the whole program, as its start is fixed.
  static TRandomGenerator generator;
  return generator;
}

int32_t Random(int32_t range) { return ProgramRandom().Next(range); }

void RandomRestart() { ProgramRandom().Restart(); }
