// The application's message pump over Qt's event loop.
#include "Application.h"

#include <QCoreApplication>

void TApplication::ProcessMessages() { QCoreApplication::processEvents(QEventLoop::AllEvents); }
