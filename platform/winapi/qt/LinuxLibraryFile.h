// What the Linux stand-in of LoadLibraryA checks of a library file before the dynamic loader
// sees it. The loader trusts the file: a truncated library makes it touch pages past the file's
// end (a bus error), and random bytes where its tables should be make it write wherever they
// point. So the file must be a regular file of the program's own kind, and every header, table
// and relocation the loader will read or apply must lie within the file and the memory it maps.
#pragma once

#include <string>

// "" when the open file can be handed to the loader; else why not, in a few words.
std::string LibraryFileProblem(int fd);
