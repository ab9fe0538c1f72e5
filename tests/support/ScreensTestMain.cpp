// The main of the tests that need screens of several scales: the program's own application object
// on the offscreen platform, given three screens side by side at 96, 144 and 192 pixels per inch
// (device pixel ratios 1, 1.5 and 2), so a test can open a window on each and move it between them.
#include "Forms.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QTemporaryDir>
#include <QtGlobal>

#include <cstdio>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  QTemporaryDir folder;
  const QByteArray config = (folder.path() + "/screens.json").toLocal8Bit();
  std::FILE* file = folder.isValid() ? std::fopen(config.constData(), "w") : nullptr;
  if (file == nullptr) {
    std::fprintf(stderr, "cannot write the screens' description\n");
    return 1;
  }
  std::fputs(R"({"screens": [
    {"name": "scale1", "x": 0, "y": 0, "width": 2400, "height": 1800, "logicalDpi": 96, "logicalBaseDpi": 96},
    {"name": "scale1.5", "x": 2400, "y": 0, "width": 2400, "height": 1800, "logicalDpi": 144, "logicalBaseDpi": 96},
    {"name": "scale2", "x": 4800, "y": 0, "width": 2400, "height": 1800, "logicalDpi": 192, "logicalBaseDpi": 96}]})",
             file);
  std::fclose(file);
  qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config);
  TApplicationHost app(argc, argv);
  return RUN_ALL_TESTS();
}
