// The program's pseudo-random numbers. The generator is never seeded from the clock: it starts
// from the same fixed state at every start of the program, so every run gives the same sequence.
#pragma once

#include <cstdint>

// An integer 0 <= n < range, all values with equal chances; 0 when range <= 0.
int32_t Random(int32_t range);
// Puts the generator back to its start state (for tools and tests that need a fresh start).
void RandomRestart();
