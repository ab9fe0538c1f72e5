// Around a test of the main window: a scratch folder as the current folder (a snapshot lands
// there, not in the source tree), the messages the window would show collected instead, and the
// window released when the test ends. The test makes the window itself.
#pragma once

#include "fmDrawTest.h"

#include "Dialogs.h"
#include "QtWidgets.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTest>
#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

class TWindowFixture : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(FFolder.isValid());
    FOldFolder = QDir::currentPath();
    QDir::setCurrent(FFolder.path());
    FOldMessage = SetShowMessageHandler([this](const std::string& text) { Messages.push_back(text); });
  }

  void TearDown() override {
    Form.reset();
    fmWhirlix = nullptr;
    SetShowMessageHandler(FOldMessage);
    QDir::setCurrent(FOldFolder);
  }

  // The window's widget, which the toolkit's test helpers drive.
  QWidget* W() { return WidgetOf(*Form); }

  // The program's window made as the program makes it, shown, and given the keyboard.
  void OpenProgramWindow() {
    CreateForm(fmWhirlix);
    Form.reset(fmWhirlix);
    W()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(W()));
    W()->activateWindow();
    W()->setFocus();
  }

  std::unique_ptr<TfmWhirlix> Form;
  std::vector<std::string> Messages;

private:
  QTemporaryDir FFolder;
  QString FOldFolder;
  TShowMessageHandler FOldMessage;
};
