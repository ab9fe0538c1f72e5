// Inside the platform layer only: the loaded libraries behind module handles, with their load
// counts. Loading a library again gives the same handle and counts one more load; the handle goes
// with the last load given back.
#pragma once

#include "HandleTable.h"
#include "WinTypes.h"

#include <string>

// The folder the running program was started from, as each system's stand-in finds it; the
// folder ProgramFolder gives, read once.
std::string ReadProgramFolder();
// Whether the name is a bare file name, the only kind LoadLibraryA takes: not empty, no folder.
bool BareFileName(const char* name);

template <typename TLibrary>
class TModuleTable {
public:
  HMODULE Load(TLibrary library) {
    {
      std::lock_guard lock(FTable.Mutex());
      for (auto& [handle, module] : FTable.Items()) {
        if (module.Library == library) {
          ++module.Loads;
          return handle;
        }
      }
    }
    return FTable.Add(TModule{library, 1});
  }

  // The library behind the handle; fallback for an unknown handle.
  TLibrary Find(HMODULE module, TLibrary fallback) {
    return FTable.With(module, fallback, [](TModule& m) { return m.Library; });
  }

  // Counts one load less; false for an unknown handle. library is what the handle stood for.
  bool Free(HMODULE module, TLibrary& library) {
    std::lock_guard lock(FTable.Mutex());
    auto it = FTable.Items().find(module);
    if (it == FTable.Items().end()) return false;
    library = it->second.Library;
    if (--it->second.Loads == 0) FTable.Items().erase(it);
    return true;
  }

  int32_t Loads() {
    std::lock_guard lock(FTable.Mutex());
    int32_t loads = 0;
    for (auto& [handle, module] : FTable.Items()) loads += module.Loads;
    return loads;
  }

private:
  struct TModule {
    TLibrary Library{};
    int32_t Loads = 0;
  };
  THandleTable<TModule> FTable{0x10000000u};
};
