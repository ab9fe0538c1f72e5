// The application in the page: the browser delivers events only between the program's calls, so
// there is never one waiting to be handled; the program's executable stands in the page's folder.
#include "Application.h"

#include "Library.h"

void TApplication::ProcessMessages() {}

std::string TApplication::ExeName() const { return std::string(ProgramFolder()) + "/whirlix"; }
