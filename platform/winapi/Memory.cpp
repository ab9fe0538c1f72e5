/*
 * Keeps C heap blocks behind numbered handles, with a second map leading from a block's address
 * back to its handle. Allocation enters a block in the table and then in the map; freeing takes it
 * out of both before the memory goes back to the heap. Locking only counts and gives the address,
 * since blocks never actually move.
 */
#include "Memory.h"

#include "Diagnostics.h"
#include "HandleTable.h"

#include <cstdlib>
#include <limits>

namespace {

struct TBlock {
  void* Data = nullptr;  // null for a block of 0 bytes
  SIZE_T Size = 0;
  UINT Locks = 0;
};

// Blocks has its own mutex, and AddressMutex guards ByAddress. No function holds both at once, so
// they cannot deadlock against each other.
struct TGlobalHeap {
  THandleTable<TBlock> Blocks{0x00010004u};
  std::mutex AddressMutex;
  std::unordered_map<const void*, HGLOBAL> ByAddress;
};

TGlobalHeap& Heap() {
  static TGlobalHeap heap;
  return heap;
}

}  // namespace

extern "C" HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) {
  if ((flags & GMEM_MOVEABLE) == 0 || (flags & ~GHND) != 0) return 0;
  if (bytes > static_cast<SIZE_T>(std::numeric_limits<int32_t>::max())) return 0;
  TBlock block;
  block.Size = bytes;
  // A block of 0 bytes skips the heap, whose answer to a zero-size request varies, and never
  // enters ByAddress.
  if (bytes > 0) {
    block.Data = (flags & GMEM_ZEROINIT) != 0 ? std::calloc(bytes, 1) : std::malloc(bytes);
    if (block.Data == nullptr) return 0;
  }
  void* data = block.Data;
  const HGLOBAL handle = Heap().Blocks.Add(block);
  if (data != nullptr) {
    std::lock_guard lock(Heap().AddressMutex);
    Heap().ByAddress[data] = handle;
  }
  return handle;
}

extern "C" void* GlobalLock(HGLOBAL memory) {
  return Heap().Blocks.With(memory, static_cast<void*>(nullptr), [](TBlock& b) -> void* {
    if (b.Data == nullptr) return nullptr;
    ++b.Locks;
    return b.Data;
  });
}

extern "C" BOOL GlobalUnlock(HGLOBAL memory) {
  return Heap().Blocks.With(memory, FALSE, [](TBlock& b) -> BOOL {
    if (b.Locks == 0) return FALSE;
    --b.Locks;
    // After two locks, the first unlock gives TRUE and the second FALSE.
    return b.Locks > 0 ? TRUE : FALSE;
  });
}

extern "C" UINT GlobalFlags(HGLOBAL memory) {
  return Heap().Blocks.With(memory, GMEM_INVALID_HANDLE, [](TBlock& b) -> UINT {
    // Capped so that a large count cannot spill into the flag bits: 300 locks are reported as 255.
    const UINT locks = b.Locks > GMEM_LOCKCOUNT ? GMEM_LOCKCOUNT : b.Locks;
    return locks | (b.Data == nullptr ? GMEM_DISCARDED : 0);
  });
}

extern "C" SIZE_T GlobalSize(HGLOBAL memory) {
  return Heap().Blocks.With(memory, SIZE_T{0}, [](TBlock& b) { return b.Size; });
}

extern "C" HGLOBAL GlobalHandle(const void* address) {
  if (address == nullptr) return 0;
  std::lock_guard lock(Heap().AddressMutex);
  auto it = Heap().ByAddress.find(address);
  return it == Heap().ByAddress.end() ? 0 : it->second;
}

extern "C" HGLOBAL GlobalFree(HGLOBAL memory) {
  if (memory == 0) return 0;
  TBlock block;
  // Remove moves the block out under the lock, so of two threads freeing one handle only one gets
  // the memory to free.
  if (!Heap().Blocks.Remove(memory, &block)) return memory;
  if (block.Data != nullptr) {
    {
      // The address must leave the map before free: afterwards another thread's GlobalAlloc could
      // receive the same address, and this erase would drop its new entry.
      std::lock_guard lock(Heap().AddressMutex);
      Heap().ByAddress.erase(block.Data);
    }
    std::free(block.Data);
  }
  return 0;
}

int32_t LiveGlobalBlocks() { return Heap().Blocks.Count(); }
