// Global memory: blocks reached through handles, locked to get their address. On Windows the
// kernel's own GlobalAlloc, GlobalLock, GlobalUnlock, GlobalFlags, GlobalSize, GlobalHandle and
// GlobalFree, whose flags (GMEM_MOVEABLE, GHND, GMEM_LOCKCOUNT ...) the program uses as elsewhere.
// Elsewhere our stand-ins: every block is movable (the layer hands out 32-bit handles, never bare
// addresses), lock counts are kept and reported, and a block is at most 2^31 - 1 bytes, the most a
// 32-bit process could ask.
#pragma once

#include "WinTypes.h"

#ifndef _WIN32  // on Windows <windows.h> declares all of these

inline constexpr UINT GMEM_MOVEABLE = 0x0002;
inline constexpr UINT GMEM_ZEROINIT = 0x0040;
inline constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
inline constexpr UINT GMEM_LOCKCOUNT = 0x00FF;       // GlobalFlags: the lock count
inline constexpr UINT GMEM_DISCARDED = 0x4000;       // GlobalFlags: a block of no bytes
inline constexpr UINT GMEM_INVALID_HANDLE = 0x8000;  // GlobalFlags: not a block

// A new block of bytes, zero-filled with GMEM_ZEROINIT; 0 when GMEM_MOVEABLE is missing, an
// unknown flag is given or the memory is not there. A block of 0 bytes gets a handle whose
// lock gives null.
extern "C" HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
// The block's address, counting one more lock; null for an unknown handle or a block of 0 bytes.
extern "C" void* GlobalLock(HGLOBAL memory);
// Counts one lock less: TRUE while the block stays locked, FALSE once it is not (or never was).
extern "C" BOOL GlobalUnlock(HGLOBAL memory);
// The lock count in the low byte (GMEM_LOCKCOUNT), GMEM_DISCARDED for a block of 0 bytes,
// GMEM_INVALID_HANDLE for an unknown handle.
extern "C" UINT GlobalFlags(HGLOBAL memory);
// The block's size in bytes, 0 for an unknown handle.
extern "C" SIZE_T GlobalSize(HGLOBAL memory);
// The handle of the block that starts at address, as GlobalLock gave it; 0 for any other address.
extern "C" HGLOBAL GlobalHandle(const void* address);
// Frees the block, locked or not: 0 when done, the handle itself when it was unknown.
extern "C" HGLOBAL GlobalFree(HGLOBAL memory);

#endif
