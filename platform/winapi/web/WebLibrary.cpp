// Library loading in the page: the libraries are linked into the program and registered under
// their file names (BuiltInLibrary.h). Only a bare name is accepted, as from a folder; a load is
// counted as a loaded module's is, so tests see every load given back.
#include "BuiltInLibrary.h"

#include "Diagnostics.h"
#include "ModuleTable.h"

#include <emscripten.h>

#include <cstring>
#include <map>
#include <string>

namespace {

TModuleTable<TExportLookup>& Modules() {
  static TModuleTable<TExportLookup> table;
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

}  // namespace

std::string ReadProgramFolder() {
  std::string folder(4096, '\0');
  const int length = PageFolder(folder.data(), static_cast<int>(folder.size()));
  if (length < 0 || static_cast<size_t>(length) >= folder.size()) return {};
  folder.resize(static_cast<size_t>(length));
  return folder;
}

bool RegisterBuiltInLibrary(const char* fileName, TExportLookup lookup) {
  BuiltIns()[fileName] = lookup;
  return true;
}

extern "C" HMODULE LoadLibraryA(const char* fileName) {
  if (!BareFileName(fileName)) return 0;
  const auto found = BuiltIns().find(fileName);
  return found == BuiltIns().end() ? 0 : Modules().Load(found->second);
}

extern "C" FARPROC GetProcAddress(HMODULE module, const char* procName) {
  if (procName == nullptr) return nullptr;
  const TExportLookup lookup = Modules().Find(module, nullptr);
  return lookup == nullptr ? nullptr : lookup(procName);
}

extern "C" BOOL FreeLibrary(HMODULE module) {
  TExportLookup lookup = nullptr;
  return Modules().Free(module, lookup) ? TRUE : FALSE;
}

int32_t LoadedModules() { return Modules().Loads(); }
