// Global memory on Windows: the kernel's own GlobalAlloc, GlobalLock, GlobalUnlock, GlobalFlags,
// GlobalSize, GlobalHandle and GlobalFree, whose flags (GMEM_MOVEABLE, GHND, GMEM_LOCKCOUNT ...)
// the program uses as on Linux.
#pragma once

#include "WinTypes.h"
