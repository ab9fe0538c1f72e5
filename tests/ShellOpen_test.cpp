// Opening addresses: what the shell is asked, and that an address reaches the desktop's handler
// exactly as given, without passing through a command shell.
#include "ShellOpen.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <string>
#include <vector>

namespace {

struct TCall {
  HWND Owner;
  std::string Verb, File, Parameters, Directory;
  int32_t Show;
};
std::vector<TCall> gCalls;

HINSTANCE Record(HWND owner, const char* verb, const char* file, const char* params, const char* dir, int32_t show) {
  gCalls.push_back({owner, verb, file, params, dir, show});
  return SE_ERR_FNF;
}

TEST(ShellOpen, VerbFileAndEmptyStringsReachTheShell) {
  const TShellExecute old = SetShellExecute(Record);
  gCalls.clear();
  ShellOpen("", "https://example.org/a");
  ShellOpen("print", "report.txt");
  OpenURL("");
  SetShellExecute(old);
  ASSERT_EQ(gCalls.size(), 3u);
  EXPECT_EQ(gCalls[0].Verb, "open");  // an empty verb means open
  EXPECT_EQ(gCalls[0].File, "https://example.org/a");
  EXPECT_EQ(gCalls[1].Verb, "print");
  EXPECT_EQ(gCalls[1].File, "report.txt");
  EXPECT_EQ(gCalls[2].Verb, "open");
  EXPECT_EQ(gCalls[2].File, "");
  for (const TCall& c : gCalls) {
    EXPECT_EQ(c.Parameters, "");
    EXPECT_EQ(c.Directory, "");
    EXPECT_EQ(c.Show, SW_SHOWNORMAL);
  }
}

TEST(ShellExecute, FailuresAreAnsweredNotThrown) {
  EXPECT_LT(ShellExecuteA(0, "print", "https://example.org", "", "", SW_SHOWNORMAL), 33u);
  EXPECT_LT(ShellExecuteA(0, "open", "", "", "", SW_SHOWNORMAL), 33u);
  EXPECT_LT(ShellExecuteA(0, "open", nullptr, "", "", SW_SHOWNORMAL), 33u);
  EXPECT_LT(ShellExecuteA(0, "open", "no scheme at all", "", "", SW_SHOWNORMAL), 33u);
}

TEST(ShellExecute, TheAddressReachesTheHandlerUnchanged) {
  // The desktop's opener is a script that writes down the address it is given. (On the test's
  // offscreen platform the desktop cannot open addresses itself, so the opener is started.)
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString script = dir.filePath("xdg-open");
  const QString record = dir.filePath("opened.txt");
  const QString planted = dir.filePath("planted");
  {
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(("#!/bin/sh\nprintf '%s' \"$1\" > '" + record + "'\n").toUtf8());
  }
  QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  const QByteArray oldPath = qgetenv("PATH");
  qputenv("PATH", dir.path().toUtf8() + ":" + oldPath);
  // A valid address that a command shell would take for commands.
  const std::string address = "https://example.org/page?a=1&b=2;touch$IFS" + planted.toStdString() +
                              "&c=$(touch$IFS" + planted.toStdString() + ")";
  const HINSTANCE result = ShellExecuteA(0, "open", address.c_str(), "", "", SW_SHOWNORMAL);
  qputenv("PATH", oldPath);
  ASSERT_GE(result, 33u);
  ASSERT_TRUE(QTest::qWaitFor([&] { return QFile(record).size() > 0; }, 5000));
  QFile f(record);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QUrl opened(QString::fromUtf8(f.readAll()));
  EXPECT_EQ(opened, QUrl(QString::fromStdString(address)));
  EXPECT_FALSE(QFile::exists(planted)) << "nothing in the address was run";
}

// The program's own pages are opened by file address, wherever it is installed.
TEST(FileAddress, PathsOfBothSystemsMakeOneAddressEach) {
  const struct {
    std::string Path, Address;
  } cases[] = {
      {"/usr/lib/whirlix/docs/whirlix.html", "file:///usr/lib/whirlix/docs/whirlix.html"},
      {"C:\\Program Files\\Whirlix\\docs/whirlix.html", "file:///C:/Program%20Files/Whirlix/docs/whirlix.html"},
      {"/home/a b/#1?x=%&y/docs/p.html", "file:///home/a%20b/%231%3Fx%3D%25%26y/docs/p.html"},
      {"/opt/caf\xc3\xa9/p.html", "file:///opt/caf%C3%A9/p.html"},  // UTF-8 bytes, each escaped
      {"\\\\server\\share\\p.html", "file:////server/share/p.html"},
  };
  for (const auto& c : cases) EXPECT_EQ(FileAddress(c.Path), c.Address) << c.Path;
  // What the desktop makes of the address is the path again.
  EXPECT_EQ(QUrl(QString::fromStdString(FileAddress("/home/a b/#1?x=%&y/docs/p.html"))).toLocalFile(),
            QStringLiteral("/home/a b/#1?x=%&y/docs/p.html"));
}

}  // namespace
