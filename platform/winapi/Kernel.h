// Kernel calls of the program's platform layer.
// Only what the program calls lives here; each keeps the behaviour the program relies on.
#pragma once

#include <cstdint>

// Stores value in *target as one atomic step and gives the value it replaced.
extern "C" int32_t InterlockedExchange(volatile int32_t* target, int32_t value);
