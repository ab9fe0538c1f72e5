#include "Library.h"

#include "Diagnostics.h"
#include "LinuxLibraryFile.h"
#include "ModuleTable.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace {

// The libraries as dlopen gave them; dlopen counts every load as well, and FreeLibrary gives
// each back.
TModuleTable<void*>& Modules() {
  static TModuleTable<void*> table;
  return table;
}

}  // namespace

std::string ReadProgramFolder() {
  std::string path(4096, '\0');
  const ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
  if (n <= 0 || static_cast<size_t>(n) >= path.size()) return {};
  path.resize(static_cast<size_t>(n));
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

extern "C" HMODULE LoadLibraryA(const char* fileName) {
  if (!BareFileName(fileName)) return 0;
  const std::string folder = ProgramFolder();
  if (folder.empty()) return 0;
  const std::string path = folder + "/" + fileName;
  // Looked at before the loader sees it: opened without waiting (a pipe under the name would
  // block for ever) and refused unless it is a regular file that holds all the loader will read.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return 0;
  const bool sound = LibraryFileProblem(fd).empty();
  close(fd);
  if (!sound) return 0;
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  return library == nullptr ? 0 : Modules().Load(library);
}

extern "C" FARPROC GetProcAddress(HMODULE module, const char* procName) {
  if (procName == nullptr) return nullptr;
  void* library = Modules().Find(module, nullptr);
  return library == nullptr ? nullptr : dlsym(library, procName);
}

extern "C" BOOL FreeLibrary(HMODULE module) {
  void* library = nullptr;
  if (!Modules().Free(module, library)) return FALSE;
  dlclose(library);
  return TRUE;
}

int32_t LoadedModules() { return Modules().Loads(); }
