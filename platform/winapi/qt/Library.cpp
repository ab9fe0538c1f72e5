/*
 * Loads shared libraries from the running executable's own folder and gives each out as a counted
 * 32-bit handle. A load finds the folder, calls dlopen, then reuses or adds a table entry; a
 * lookup goes from the handle to the dlopen pointer and on to dlsym. Each successful load adds one
 * to both the entry's count and dlopen's, and FreeLibrary takes one from both.
 */
#include "Library.h"

#include "Diagnostics.h"
#include "HandleTable.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace {

struct TModule {
  void* Library = nullptr;
  int32_t Loads = 0;
};

THandleTable<TModule>& Modules() {
  static THandleTable<TModule> table(0x10000000u);
  return table;
}

std::string ReadProgramFolder() {
  std::string path(4096, '\0');
  const ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
  // readlink cuts a long path short without saying so, so a buffer filled to its 4096 bytes counts
  // as a failure.
  if (n <= 0 || static_cast<size_t>(n) >= path.size()) return {};
  path.resize(static_cast<size_t>(n));
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

const char* ProgramFolder() {
  static const std::string folder = ReadProgramFolder();
  return folder.c_str();
}

extern "C" HMODULE LoadLibraryA(const char* fileName) {
  if (fileName == nullptr || *fileName == '\0' || std::strchr(fileName, '/') != nullptr ||
      std::strchr(fileName, '\\') != nullptr)
    return 0;
  const std::string folder = ProgramFolder();
  if (folder.empty()) return 0;
  const std::string path = folder + "/" + fileName;
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return 0;
  auto& modules = Modules();
  {
    // This lock must end before Add below, which takes the same non-recursive mutex.
    std::lock_guard lock(modules.Mutex());
    for (auto& [handle, module] : modules.Items()) {
      if (module.Library == library) {
        ++module.Loads;  // dlopen counted this load as well; FreeLibrary gives it back
        return handle;
      }
    }
  }
  return modules.Add(TModule{library, 1});
}

extern "C" FARPROC GetProcAddress(HMODULE module, const char* procName) {
  if (procName == nullptr) return nullptr;
  void* library = Modules().With(module, static_cast<void*>(nullptr), [](TModule& m) { return m.Library; });
  return library == nullptr ? nullptr : dlsym(library, procName);
}

extern "C" BOOL FreeLibrary(HMODULE module) {
  void* library = nullptr;
  auto& modules = Modules();
  {
    std::lock_guard lock(modules.Mutex());
    auto it = modules.Items().find(module);
    if (it == modules.Items().end()) return FALSE;
    library = it->second.Library;
    if (--it->second.Loads == 0) modules.Items().erase(it);
  }
  // Runs on every successful call, not just the last, because each load made its own dlopen.
  dlclose(library);
  return TRUE;
}

int32_t LoadedModules() {
  auto& modules = Modules();
  std::lock_guard lock(modules.Mutex());
  int32_t loads = 0;
  for (auto& [handle, module] : modules.Items()) loads += module.Loads;
  return loads;
}
