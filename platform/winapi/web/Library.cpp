// Library loading in the page: the libraries are linked into the program and registered under
// their file names (BuiltInLibrary.h). Only a bare name is accepted, as from a folder; a load is
// counted as a loaded module's is, so tests see every load given back.
#include "BuiltInLibrary.h"

#include "Diagnostics.h"
#include "HandleTable.h"

#include <emscripten.h>

#include <cstring>
#include <map>
#include <string>

namespace {

struct TModule {
  TExportLookup Lookup = nullptr;
  int32_t Loads = 0;
};

THandleTable<TModule>& Modules() {
  static THandleTable<TModule> table(0x10000000u);
  return table;
}

std::map<std::string, TExportLookup>& BuiltIns() {
  static std::map<std::string, TExportLookup> libraries;
  return libraries;
}

// The page's folder on its server (the part of its address before the last slash, "" outside a
// page, under node) into the buffer; gives its length in bytes.
EM_JS(int, PageFolder, (char* buffer, int size), {
  var folder = "";
  if (typeof location !== "undefined") folder = decodeURIComponent(location.pathname.substring(0, location.pathname.lastIndexOf("/")));
  stringToUTF8(folder, buffer, size);
  return lengthBytesUTF8(folder);
});

std::string ReadProgramFolder() {
  std::string folder(4096, '\0');
  const int length = PageFolder(folder.data(), static_cast<int>(folder.size()));
  if (length < 0 || static_cast<size_t>(length) >= folder.size()) return {};
  folder.resize(static_cast<size_t>(length));
  return folder;
}

}  // namespace

bool RegisterBuiltInLibrary(const char* fileName, TExportLookup lookup) {
  BuiltIns()[fileName] = lookup;
  return true;
}

const char* ProgramFolder() {
  static const std::string folder = ReadProgramFolder();
  return folder.c_str();
}

extern "C" HMODULE LoadLibraryA(const char* fileName) {
  if (fileName == nullptr || *fileName == '\0' || std::strchr(fileName, '/') != nullptr ||
      std::strchr(fileName, '\\') != nullptr)
    return 0;
  const auto found = BuiltIns().find(fileName);
  if (found == BuiltIns().end()) return 0;
  auto& modules = Modules();
  {
    std::lock_guard lock(modules.Mutex());
    for (auto& [handle, module] : modules.Items()) {
      if (module.Lookup == found->second) {
        ++module.Loads;
        return handle;
      }
    }
  }
  return modules.Add(TModule{found->second, 1});
}

extern "C" FARPROC GetProcAddress(HMODULE module, const char* procName) {
  if (procName == nullptr) return nullptr;
  const TExportLookup lookup = Modules().With(module, TExportLookup{}, [](TModule& m) { return m.Lookup; });
  return lookup == nullptr ? nullptr : lookup(procName);
}

extern "C" BOOL FreeLibrary(HMODULE module) {
  auto& modules = Modules();
  std::lock_guard lock(modules.Mutex());
  auto it = modules.Items().find(module);
  if (it == modules.Items().end()) return FALSE;
  if (--it->second.Loads == 0) modules.Items().erase(it);
  return TRUE;
}

int32_t LoadedModules() {
  auto& modules = Modules();
  std::lock_guard lock(modules.Mutex());
  int32_t loads = 0;
  for (auto& [handle, module] : modules.Items()) loads += module.Loads;
  return loads;
}
