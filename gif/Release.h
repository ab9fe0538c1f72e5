// Inside the unit: guards that give back a loaded library or a locked global memory block when
// the scope ends, whichever way it ends, exceptions included.
#pragma once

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
  TLockedBlock(UINT flags, SIZE_T bytes) : FHandle(GlobalAlloc(flags, bytes)), FData(GlobalLock(FHandle)) {}
  ~TLockedBlock() {
    if (FData != nullptr) GlobalUnlock(FHandle);
    if (FHandle != 0) GlobalFree(FHandle);
  }
  TLockedBlock(const TLockedBlock&) = delete;
  TLockedBlock& operator=(const TLockedBlock&) = delete;

  void* Data() const { return FData; }

private:
  HGLOBAL FHandle;
  void* FData;
};
