// In the page there is no library to load from a file: a library linked into the program
// registers itself here under its file name, and LoadLibraryA finds it by that name alone.
#pragma once

#include "Library.h"

// Gives the address of one of the library's exports, null when there is none.
using TExportLookup = FARPROC (*)(const char* procName);

// Makes the library known as fileName (a bare file name) from now on; returns true, so a
// library can register itself in a static initialiser.
bool RegisterBuiltInLibrary(const char* fileName, TExportLookup lookup);
