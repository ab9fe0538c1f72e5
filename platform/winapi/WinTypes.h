// The plain types of the platform layer's calls. Handles are 32-bit numbers, as on the 32-bit
// system the program was made for, so they fit every 32-bit argument and callback slot.
#pragma once

#include <cstddef>
#include <cstdint>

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
