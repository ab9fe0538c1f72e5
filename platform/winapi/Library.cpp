// What the stand-ins for library loading share (qt/LinuxLibrary.cpp, web/WebLibrary.cpp): the program's
// folder, read once, and the rule that a library is named by its bare file name alone.
#include "Library.h"
#include "ModuleTable.h"

#include <cstring>

const char* ProgramFolder() {
  static const std::string folder = ReadProgramFolder();
  return folder.c_str();
}

bool BareFileName(const char* name) {
  return name != nullptr && *name != '\0' && std::strchr(name, '/') == nullptr && std::strchr(name, '\\') == nullptr;
}
