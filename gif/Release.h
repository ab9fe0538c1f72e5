// Inside the unit: owners that give back a loaded library or a global memory block when they end,
// whichever way they end, exceptions included. Each resource has exactly one of them: a block's
// owner can be moved on, never copied, so no path frees a block twice or not at all.
#pragma once

#include "Library.h"
#include "Memory.h"

#include <utility>

// Frees the module handle it watches, which LoadDllProc may fill in later; 0 is left alone.
class TModuleRelease {
public:
  TModuleRelease() = default;
  ~TModuleRelease() {
    if (Module != 0) FreeLibrary(Module);
  }
  TModuleRelease(const TModuleRelease&) = delete;
  TModuleRelease& operator=(const TModuleRelease&) = delete;

  HMODULE Module = 0;
};

// The one owner of a global memory block: frees it when it ends or takes another. A lock still on
// the block is given back first, though a locked block is freed all the same. 0 owns nothing.
class TGlobalBlock {
public:
  TGlobalBlock() = default;
  explicit TGlobalBlock(HGLOBAL handle) noexcept : FHandle(handle) {}
  ~TGlobalBlock() { Free(); }
  TGlobalBlock(TGlobalBlock&& other) noexcept : FHandle(std::exchange(other.FHandle, HGLOBAL{})) {}
  TGlobalBlock& operator=(TGlobalBlock&& other) noexcept {
    if (this != &other) {
      Free();
      FHandle = std::exchange(other.FHandle, HGLOBAL{});
    }
    return *this;
  }
  TGlobalBlock(const TGlobalBlock&) = delete;
  TGlobalBlock& operator=(const TGlobalBlock&) = delete;

  HGLOBAL Handle() const { return FHandle; }

private:
  void Free() noexcept {
    if (FHandle == 0) return;
    if ((GlobalFlags(FHandle) & GMEM_LOCKCOUNT) != 0) GlobalUnlock(FHandle);
    GlobalFree(FHandle);
    FHandle = 0;
  }

  HGLOBAL FHandle = 0;
};

// A block allocated and locked for one task: unlocked and freed at the end.
class TLockedBlock {
public:
  TLockedBlock(UINT flags, SIZE_T bytes) : FBlock(GlobalAlloc(flags, bytes)), FData(GlobalLock(FBlock.Handle())) {}
  TLockedBlock(const TLockedBlock&) = delete;
  TLockedBlock& operator=(const TLockedBlock&) = delete;

  void* Data() const { return FData; }

private:
  TGlobalBlock FBlock;  // gives back the lock taken here when it frees the block
  void* FData;
};
