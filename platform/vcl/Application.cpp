#include "Application.h"

#include <QCoreApplication>

void TApplication::ProcessMessages() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

TApplication& Application() {
  static TApplication application;
  return application;
}
