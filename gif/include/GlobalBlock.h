// Public, for the unit and whoever hands it frames of its own (whirlix-record): the one owner of a
// global memory block, such as a frame's DIB, which frees it when it ends, whichever way it ends,
// exceptions included. It can be moved on, never copied, so no path frees a block twice or not at all.
#pragma once

#include "Memory.h"

#include <utility>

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
