// The plain types of the platform layer's calls. On Windows they are the system's own, from
// <windows.h>: handles are pointers on x86-64, and nothing may take them for 32-bit numbers.
// Elsewhere handles are 32-bit numbers, as on the 32-bit system the program was made for, so they
// fit every 32-bit argument and callback slot.
#pragma once

#include <cstddef>
#include <cstdint>

#ifdef _WIN32

#include <windows.h>
// <windows.h> names its text call TextOut (a macro for TextOutA), which would rename the canvas's method.
#undef TextOut

#else

using BOOL = int32_t;
using UINT = uint32_t;
using DWORD = uint32_t;
using SIZE_T = size_t;
using COLORREF = uint32_t;

using HANDLE = uint32_t;
using HGLOBAL = uint32_t;
using HMODULE = uint32_t;
using HWND = uint32_t;
using HDC = uint32_t;
using HGDIOBJ = uint32_t;
using HPALETTE = uint32_t;
using HBITMAP = uint32_t;

inline constexpr BOOL FALSE = 0;
inline constexpr BOOL TRUE = 1;

#endif
