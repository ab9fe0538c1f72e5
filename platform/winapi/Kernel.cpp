/*
 * Swaps through the compiler's atomic builtin with sequentially consistent ordering.
 */
#include "Kernel.h"

extern "C" int32_t InterlockedExchange(volatile int32_t* target, int32_t value) {
  return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}
