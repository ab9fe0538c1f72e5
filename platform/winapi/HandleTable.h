// Numbered objects behind the 32-bit handles of the platform layer.
// A handle is never 0 and never handed out twice while its object lives; each kind of object
// counts from its own base, so a handle of one kind mistaken for another is simply unknown.
#pragma once

#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <utility>

template <typename T>
class THandleTable {
public:
  explicit THandleTable(uint32_t base) : FBase(base), FNext(base) {}

  // Stores the object and gives its new handle.
  uint32_t Add(T object) {
    std::lock_guard lock(FMutex);
    while (FNext == 0 || FItems.count(FNext) != 0) FNext = FNext == 0xFFFFFFFFu ? FBase : FNext + 1;
    const uint32_t handle = FNext++;
    FItems.emplace(handle, std::move(object));
    return handle;
  }

  // Runs f(T&) on the object while the table is held and gives its result, or fallback when the
  // handle is unknown.
  template <typename R, typename F>
  R With(uint32_t handle, R fallback, F&& f) {
    std::lock_guard lock(FMutex);
    auto it = FItems.find(handle);
    if (it == FItems.end()) return fallback;
    return f(it->second);
  }

  // Takes the object out of the table; false when the handle is unknown.
  bool Remove(uint32_t handle, T* removed = nullptr) {
    std::lock_guard lock(FMutex);
    auto it = FItems.find(handle);
    if (it == FItems.end()) return false;
    if (removed != nullptr) *removed = std::move(it->second);
    FItems.erase(it);
    return true;
  }

  int32_t Count() {
    std::lock_guard lock(FMutex);
    return static_cast<int32_t>(FItems.size());
  }

  std::mutex& Mutex() { return FMutex; }
  std::unordered_map<uint32_t, T>& Items() { return FItems; }  // only while Mutex() is held

private:
  std::mutex FMutex;
  std::unordered_map<uint32_t, T> FItems;
  const uint32_t FBase;
  uint32_t FNext;
};
