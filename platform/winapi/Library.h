// Loading a library of the program's own at run time, from the folder of the running program and
// nowhere else: never from the current folder, never along a search path from the environment, so
// a file planted beside a document the program writes can never run. On Windows the system's
// LoadLibraryA, GetProcAddress and FreeLibrary, whose search order includes folders the program
// does not choose, so the program's own library is loaded by its full path (LoadLibraryFrom).
// Elsewhere our stand-in LoadLibraryA, which takes only a bare file name and looks only in the
// program's folder.
#pragma once

#include "WinTypes.h"

#include <filesystem>

#ifdef _WIN32

#include "Win32LibraryFile.h"
#include "WideText.h"

#include <cstring>
#include <string>
#include <vector>

// The running program's file, in UTF-8, "" when the system will not say: asked in UTF-16, so a
// folder named with letters outside the 8-bit code page comes through whole.
inline std::string ProgramFile() {
  std::vector<wchar_t> path(MAX_PATH);
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return std::string();
    if (n < path.size()) return Utf8FromWide(std::wstring_view(path.data(), n));
    if (path.size() >= 32768) return std::string();  // longer than any path the system makes
    path.resize(path.size() * 2);                     // cut short: try a larger buffer
  }
}

// The folder of the running program's file, "" when the system will not say.
inline std::filesystem::path ProgramFolderPath() {
  const std::string program = ProgramFile();
  return program.empty() ? std::filesystem::path() : std::filesystem::u8path(program).parent_path();
}

// The library of this bare file name (no folder, no drive) from that folder and nowhere else: by
// its full path, with the altered search order that takes the library's own dependencies from its
// folder too. Before the loader sees it the file is opened and checked (Win32LibraryFile.h), and it is
// held open, others reading only, until the loader has it, so that what was checked is what the
// loader maps. Null when the name is not bare, the folder unknown, the file not there or not a
// sound library of this processor's (the last error then ERROR_BAD_EXE_FORMAT, as the system
// says of a file that is not an image), or the library will not load.
inline HMODULE LoadLibraryFrom(const std::filesystem::path& folder, const char* name) {
  const bool bare = *name != '\0' && std::strpbrk(name, "/\\:") == nullptr && std::strcmp(name, ".") != 0 &&
                    std::strcmp(name, "..") != 0;
  if (folder.empty() || !bare) return nullptr;
  const std::wstring path = (folder / std::filesystem::u8path(name)).wstring();
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  const bool sound = LibraryFileProblem(file).empty();
  const HMODULE module = sound ? LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH) : nullptr;
  const DWORD error = GetLastError();
  CloseHandle(file);
  SetLastError(sound ? error : ERROR_BAD_EXE_FORMAT);
  return module;
}

// Whether LoadLibraryFrom gave a loaded library.
inline bool LibraryLoaded(HMODULE module) { return module != nullptr; }

#else

using FARPROC = void*;

// The library's module handle (32 or more), or 0 when the name has a folder in it or the library
// is not in the program's folder or will not load. Loading one library again gives the same
// handle and counts one more load.
extern "C" HMODULE LoadLibraryA(const char* fileName);
// The address of the export, null when there is none.
extern "C" FARPROC GetProcAddress(HMODULE module, const char* procName);
// Counts one load less and unloads the library after its last one; FALSE for an unknown handle.
extern "C" BOOL FreeLibrary(HMODULE module);

// The folder the running program was started from, without a trailing slash.
const char* ProgramFolder();

// The same as a path.
inline std::filesystem::path ProgramFolderPath() { return ProgramFolder(); }
// The library of this bare file name from that folder, which can only be the program's own (the
// only folder LoadLibraryA looks in); 0 for any other.
inline HMODULE LoadLibraryFrom(const std::filesystem::path& folder, const char* name) {
  return folder == ProgramFolderPath() ? LoadLibraryA(name) : 0;
}
// Whether LoadLibraryFrom gave a loaded library: handles below 32 stand for a failed load.
inline bool LibraryLoaded(HMODULE module) { return module >= 32; }

#endif
