// Inside the unit: owners that give back a loaded library or a locked global memory block when
// they end, whichever way they end, exceptions included. Each resource has exactly one of them,
// which cannot be copied, so no path frees it twice or not at all. A block's own owner,
// TGlobalBlock, is public (GlobalBlock.h).
#pragma once

#include "GlobalBlock.h"
#include "Library.h"
#include "Memory.h"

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
