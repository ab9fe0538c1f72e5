// Kernel calls of the program's platform layer on Windows: the system's own InterlockedExchange.
#pragma once

#include "WinTypes.h"

// The program keeps its flags as 32-bit ints; the system's LONG is a long of the same size, to
// which an int's address does not convert by itself.
static_assert(sizeof(LONG) == sizeof(int32_t));
inline int32_t InterlockedExchange(volatile int32_t* target, int32_t value) {
  return InterlockedExchange(reinterpret_cast<volatile LONG*>(target), value);
}
