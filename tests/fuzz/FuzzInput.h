// For the fuzzing harnesses: the fuzzer's bytes read from the front as little-endian numbers,
// zeros once they are spent, so that a seed can be written field by field (make_corpus.py) and
// a short input still means something.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

class TFuzzInput {
public:
  TFuzzInput(const uint8_t* data, size_t size) : FData(data), FSize(size) {}

  uint8_t U8() { return FAt < FSize ? FData[FAt++] : 0; }
  uint16_t U16() {
    const uint16_t low = U8();
    return static_cast<uint16_t>(low | (U8() << 8));
  }
  uint32_t U32() {
    const uint32_t low = U16();
    return low | (static_cast<uint32_t>(U16()) << 16);
  }
  // A number below n (n >= 1), from as many bytes as n needs.
  uint32_t Below(uint32_t n) { return (n <= 0x100 ? U8() : n <= 0x10000 ? U16() : U32()) % n; }
  bool Flag() { return (U8() & 1) != 0; }
  // count bytes, zeros past the input's end.
  std::vector<uint8_t> Bytes(size_t count) {
    std::vector<uint8_t> bytes(count, 0);
    for (size_t i = 0; i < count && FAt < FSize; ++i) bytes[i] = FData[FAt++];
    return bytes;
  }
  size_t Left() const { return FSize - FAt; }

private:
  const uint8_t* FData;
  size_t FSize;
  size_t FAt = 0;
};

// A small generator of many values from a seed of the fuzzer's.
struct TXorShift {
  uint32_t State;
  uint32_t Next() {
    State ^= State << 13;
    State ^= State >> 17;
    State ^= State << 5;
    return State;
  }
};

// For the checks' own loops: left out of the coverage the fuzzer steers by, as they teach it
// nothing about the code under test and would take most of the time.
#define UNSTEERED __attribute__((no_sanitize("coverage")))

// A promise broken: says which, then aborts so that the fuzzer keeps the input as a crash.
[[noreturn]] inline void FuzzFault(const char* what, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: broken: %s\n", file, line, what);
  std::abort();
}
#define FUZZ_CHECK(condition)                                          \
  do {                                                                 \
    if (!(condition)) FuzzFault(#condition, __FILE__, __LINE__);       \
  } while (0)
