// LoadDllProc: the GIF library is loaded from the program's own folder and nowhere else, by the
// platform layer's LoadLibraryFrom (never by a search order that would also try the current folder
// or PATH).
#include "ILGifBmp.h"

#include <cstring>

namespace {

constexpr size_t kNameBuffer = 256;

void CopyName(char (&buffer)[kNameBuffer], const std::string& name) {
  const size_t n = name.size() < kNameBuffer - 1 ? name.size() : kNameBuffer - 1;
  std::memcpy(buffer, name.data(), n);
  buffer[n] = '\0';
}

}  // namespace

std::filesystem::path ProgramFilePath(const std::string& fileName) { return ProgramFolderPath() / fileName; }

bool ModuleLoaded(HMODULE module) { return LibraryLoaded(module); }

bool LoadDllProc(HMODULE& module, const std::string& libraryName, const std::string& procName, void*& proc) {
  char library[kNameBuffer];
  char export_[kNameBuffer];
  CopyName(library, libraryName);
  CopyName(export_, procName);
  module = LoadLibraryFrom(ProgramFolderPath(), library);
  if (!ModuleLoaded(module)) return false;
  proc = reinterpret_cast<void*>(GetProcAddress(module, export_));
  return proc != nullptr;
}
