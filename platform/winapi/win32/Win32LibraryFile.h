// What LoadLibraryFrom checks of a library file on Windows before the system's loader sees it.
// The loader trusts the file: random bytes where its tables should be make it read and write
// wherever they point, and under Wine that crashes inside LoadLibraryExW and leaves the program
// waiting for a debugger. So the file must be a plain disk file holding a library for this
// program's own processor, and every header, section and table the loader reads (imports,
// delayed imports, relocations, thread-local data, exports, resources, load configuration,
// unwind tables) must lie within the file, every place it writes within the memory the library
// takes, and every function it imports from a library already loaded must be there (Wine puts a
// stub that ends the program in the place of a missing one). What the library's code and data do
// once it runs no look at the file can tell.
#pragma once

#include "WinTypes.h"

#include <string>

// "" when the file open in this handle can be handed to the loader; else why not, in a few words.
std::string LibraryFileProblem(HANDLE file);
