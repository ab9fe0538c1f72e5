// Kernel calls of the program's platform layer: on Windows the system's own InterlockedExchange,
// elsewhere our stand-in. Only what the program calls lives here; each keeps the behaviour the
// program relies on.
#pragma once

#ifdef _WIN32

#include "WinTypes.h"

// The program keeps its flags as 32-bit ints; the system's LONG is a long of the same size, to
// which an int's address does not convert by itself.
static_assert(sizeof(LONG) == sizeof(int32_t));
inline int32_t InterlockedExchange(volatile int32_t* target, int32_t value) {
  return InterlockedExchange(reinterpret_cast<volatile LONG*>(target), value);
}

#else

#include <cstdint>

// Stores value in *target as one atomic step and gives the value it replaced.
extern "C" int32_t InterlockedExchange(volatile int32_t* target, int32_t value);

#endif
