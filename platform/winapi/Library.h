// Loading a library at run time. Only a bare file name is accepted, and it is looked for only in
// the folder of the running program: never in the current folder, never along a search path
// from the environment. A file planted beside a document the program writes can therefore never run.
#pragma once

#include "WinTypes.h"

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
