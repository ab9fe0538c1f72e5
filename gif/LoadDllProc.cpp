// LoadDllProc: the GIF library is loaded from the program's own folder and nowhere else. On Linux
// the platform layer's LoadLibraryA looks only there; on Windows the system's would also look in
// the current folder and along PATH, so the full path is built from the program's own file
// (the application's ExeName) and loaded with LoadLibraryExW, whose altered search order takes the
// library's own dependencies from that folder too.
#include "ILGifBmp.h"

#include "Application.h"

#include <cstring>

namespace {

constexpr size_t kNameBuffer = 256;

void CopyName(char (&buffer)[kNameBuffer], const std::string& name) {
  const size_t n = name.size() < kNameBuffer - 1 ? name.size() : kNameBuffer - 1;
  std::memcpy(buffer, name.data(), n);
  buffer[n] = '\0';
}

#ifdef _WIN32

// A file name without a folder or a drive in it.
bool IsBareName(const char* name) {
  return *name != '\0' && std::strpbrk(name, "/\\:") == nullptr && std::strcmp(name, ".") != 0 &&
         std::strcmp(name, "..") != 0;
}

// The folder of the running program's file, "" when the system will not say.
std::filesystem::path ProgramFolderPath() {
  const std::string program = Application().ExeName();  // UTF-8
  return program.empty() ? std::filesystem::path() : std::filesystem::u8path(program).parent_path();
}

HMODULE LoadFromProgramFolder(const char* name) {
  const std::filesystem::path folder = ProgramFolderPath();
  if (folder.empty() || !IsBareName(name)) return nullptr;
  const std::wstring path = (folder / std::filesystem::u8path(name)).wstring();
  return LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

#else

std::filesystem::path ProgramFolderPath() { return ProgramFolder(); }

HMODULE LoadFromProgramFolder(const char* name) { return LoadLibraryA(name); }

#endif

}  // namespace

std::filesystem::path ProgramFilePath(const std::string& fileName) { return ProgramFolderPath() / fileName; }

#ifdef _WIN32
bool ModuleLoaded(HMODULE module) { return module != nullptr; }
#else
// Handles below 32 stand for a failed load.
bool ModuleLoaded(HMODULE module) { return module >= 32; }
#endif

bool LoadDllProc(HMODULE& module, const std::string& libraryName, const std::string& procName, void*& proc) {
  char library[kNameBuffer];
  char export_[kNameBuffer];
  CopyName(library, libraryName);
  CopyName(export_, procName);
  module = LoadFromProgramFolder(library);
  if (!ModuleLoaded(module)) return false;
  proc = reinterpret_cast<void*>(GetProcAddress(module, export_));
  return proc != nullptr;
}
