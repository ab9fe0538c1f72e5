// The program's pseudo-random numbers. The generator is never seeded from the clock: it starts
// from the same fixed state at every start of the program, so every run gives the same sequence.
#pragma once

#include <cstdint>

// One sequence of the program's numbers: a generator of its own for whoever must not take numbers
// from the program's (a figure recorded beside the window, on a thread of its own).
class TRandomGenerator {
public:
  // An integer 0 <= n < range, all values with equal chances; 0 when range <= 0. Every call moves
  // the sequence on by one, whatever the range.
  int32_t Next(int32_t range);
  // Back to the start state.
  void Restart() { FState = kStartState; }
  // As if Next had been called `count` more times, in a few steps however large the count.
  void Skip(uint64_t count);

private:
  static constexpr uint32_t kStartState = 0;
  uint32_t FState = kStartState;
};

// The program's own sequence.
TRandomGenerator& ProgramRandom();
// A number from the program's sequence (ProgramRandom().Next).
int32_t Random(int32_t range);
// Puts the program's generator back to its start state (for tools and tests that need a fresh start).
void RandomRestart();
