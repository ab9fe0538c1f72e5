// The plain types of the platform layer's calls, on Windows the system's own: handles are the
// system's (pointers on x86-64), and nothing may take them for 32-bit numbers.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
