// Where the program runs from, as Qt knows it: the executable's own path, whatever the current
// folder.
#include "Application.h"

#include <QCoreApplication>

std::string TApplication::ExeName() const { return QCoreApplication::applicationFilePath().toStdString(); }
