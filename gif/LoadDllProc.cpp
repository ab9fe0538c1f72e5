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

bool LoadDllProc(HMODULE& module, const std::string& libraryName, const std::string& procName, void*& proc) {
  char library[kNameBuffer];
  char export_[kNameBuffer];
  CopyName(library, libraryName);
  CopyName(export_, procName);
  module = LoadLibraryA(library);
  // Handles below 32 stand for a failed load.
  if (module < 32) return false;
  proc = GetProcAddress(module, export_);
  return proc != nullptr;
}
