// The memory stream: writes at the position, and a save that replaces a file whole or not at all.
#include "MemoryStream.h"
#include "ScopedFolder.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <cstring>

namespace {

TEST(TMemoryStream, WritesAtThePositionAndGrows) {
  TMemoryStream stream;
  EXPECT_EQ(stream.Write("abcdef", 6), 6);
  EXPECT_EQ(stream.Size(), 6);
  EXPECT_EQ(stream.Position(), 6);
  stream.SetPosition(2);
  EXPECT_EQ(stream.Write("XYZWV", 5), 5);
  EXPECT_EQ(stream.Size(), 7);
  EXPECT_EQ(std::memcmp(stream.Memory(), "abXYZWV", 7), 0);
  stream.SetPosition(9);
  stream.Write("!", 1);
  EXPECT_EQ(stream.Size(), 10);
  EXPECT_EQ(stream.Memory()[7], 0) << "a gap is filled with zeros";
  EXPECT_EQ(stream.Write("q", 0), 0);
  EXPECT_EQ(stream.Write(nullptr, 3), 0);
  EXPECT_EQ(stream.Size(), 10);
}

TEST(TMemoryStream, SaveReplacesTheFileWhole) {
  TScopedFolder folder;
  folder.Write("out.gif", QByteArray(5000, 'o'));
  TMemoryStream stream;
  stream.Write("GIF89a", 6);
  stream.SaveToFile("out.gif");
  EXPECT_EQ(folder.Read("out.gif"), QByteArray("GIF89a"));
  EXPECT_EQ(QDir(folder.Path(".")).entryList(QDir::Files), QStringList{"out.gif"}) << "nothing left beside it";
}

TEST(TMemoryStream, FailedSaveLeavesTheFileAsItWas) {
  TScopedFolder folder;
  // A name so long that no file can be made beside it: the save must fail before touching it.
  const std::string name(250, 'n');
  folder.Write(QString::fromStdString(name), QByteArray("old snapshot"));
  ASSERT_TRUE(folder.Exists(QString::fromStdString(name)));
  TMemoryStream stream;
  stream.Write("new", 3);
  try {
    stream.SaveToFile(name);
    FAIL() << "no error";
  } catch (const EFCreateError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Cannot create file \"" + name + "\". ", 0), 0u) << e.what();
  }
  EXPECT_EQ(folder.Read(QString::fromStdString(name)), QByteArray("old snapshot"));
  EXPECT_EQ(QDir(folder.Path(".")).entryList(QDir::Files).size(), 1);
}

}  // namespace

namespace {

// A link to an earlier snapshot keeps pointing at the new one: the file it names is replaced, with
// its permissions, and the link itself stays a link.
TEST(TMemoryStream, SaveThroughALinkReplacesTheFileItNames) {
  TScopedFolder folder;
  folder.Write("kept.gif", QByteArray(300, 'o'));
  ASSERT_EQ(chmod(folder.Path("kept.gif").toLocal8Bit().constData(), 0640), 0);
  ASSERT_TRUE(QFile::link("kept.gif", folder.Path("out.gif")));
  TMemoryStream stream;
  stream.Write("GIF89a", 6);
  stream.SaveToFile("out.gif");
  EXPECT_EQ(QFileInfo(folder.Path("out.gif")).symLinkTarget(), folder.Path("kept.gif"));
  EXPECT_EQ(folder.Read("kept.gif"), QByteArray("GIF89a"));
  struct stat kept {};
  ASSERT_EQ(stat(folder.Path("kept.gif").toLocal8Bit().constData(), &kept), 0);
  EXPECT_EQ(kept.st_mode & 0777, 0640u);
  EXPECT_EQ(QDir(folder.Path(".")).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
            (QStringList{"kept.gif", "out.gif"}));
}

TEST(TMemoryStream, EmptyStreamMakesAnEmptyFile) {
  TScopedFolder folder;
  folder.Write("out.gif", "old");
  TMemoryStream().SaveToFile("out.gif");
  EXPECT_TRUE(folder.Exists("out.gif"));
  EXPECT_EQ(folder.Read("out.gif"), QByteArray());
}

}  // namespace
