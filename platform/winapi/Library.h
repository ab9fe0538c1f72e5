// Loading a library at run time. Only a bare file name is accepted, and it is looked for only in
// the folder of the running program: never in the current folder, never along a search path
// from the environment. A file planted beside a document the program writes can therefore never run.
#pragma once

#include "WinTypes.h"

#include <filesystem>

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
