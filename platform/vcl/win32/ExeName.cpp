// Where the program runs from: the program's own file, as the system gives it (in UTF-8).
#include "Application.h"
#include "Library.h"

std::string TApplication::ExeName() const { return ProgramFile(); }
