// The main of the window tests: the program's own application object, with its application-wide
// error handler, on the offscreen platform.
#include "Forms.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QtGlobal>

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  TApplicationHost app(argc, argv);
  return RUN_ALL_TESTS();
}
