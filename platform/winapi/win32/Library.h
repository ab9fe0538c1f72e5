// Loading a library at run time on Windows: the system's LoadLibraryA, GetProcAddress and
// FreeLibrary. The system's search order includes folders the program does not choose: whoever
// loads a library of its own builds the full path from the program's folder (LoadLibraryExW),
// as gif/LoadDllProc does.
#pragma once

#include "WinTypes.h"
