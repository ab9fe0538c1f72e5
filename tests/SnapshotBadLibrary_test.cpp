// The "*" snapshot when the "hrefgf32.dll" beside the program is broken. This source is built into
// one test program per kind of breakage, each in its own folder beside its own broken file (see
// Hostile.cmake), and BAD_LIBRARY_REASON is what the message must give as the cause. Whatever is
// broken, the snapshot fails with that message, an old file stays byte for byte, nothing is left
// in the folder, nothing stays loaded or allocated, and a good library planted in the current
// folder does not stand in for the broken one.
#include "Diagnostics.h"
#include "Dialogs.h"
#include "FigureImage.h"
#include "Library.h"
#include "ScopedFolder.h"
#include "Snapshot.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <string>
#include <vector>

namespace {

const std::string kFailure =
    std::string("The GIF snapshot failed: ") + BAD_LIBRARY_REASON + ".\n\"test.gif\" was not changed.";

class BrokenLibrary : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(QFile::exists(QString(ProgramFolder()) + "/hrefgf32.dll")) << "the broken library is beside us";
    FOldHandler = SetShowMessageHandler([this](const std::string& text) { FMessages.push_back(text); });
    FModules = LoadedModules();
    FBlocks = LiveGlobalBlocks();
    FObjects = LiveGdiObjects();
  }
  void TearDown() override {
    SetShowMessageHandler(FOldHandler);
    EXPECT_TRUE(FMessages.empty()) << "the caller shows the message, once: " << FMessages.front();
    EXPECT_EQ(LoadedModules(), FModules) << "the library left loaded";
    EXPECT_EQ(LiveGlobalBlocks(), FBlocks) << "global memory left behind";
    EXPECT_EQ(LiveGdiObjects(), FObjects) << "palettes or bitmaps left behind";
  }
  QStringList Entries() const {
    return QDir(FFolder.Path(".")).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  }

  TScopedFolder FFolder;
  std::vector<std::string> FMessages;

private:
  TShowMessageHandler FOldHandler;
  int32_t FModules = 0;
  int32_t FBlocks = 0;
  int32_t FObjects = 0;
};

TEST_F(BrokenLibrary, OldFileStaysByteForByte) {
  const QByteArray old("GIF89a previous snapshot\0\xff;", 27);
  FFolder.Write("test.gif", old);
  EXPECT_EQ(WriteGifSnapshot(TBitmap(FigurePicture()), "test.gif"), kFailure);
  EXPECT_EQ(FFolder.Read("test.gif"), old);
  EXPECT_EQ(Entries(), QStringList{"test.gif"}) << "nothing left beside it";
}

TEST_F(BrokenLibrary, NoFileIsMadeWhereThereWasNone) {
  EXPECT_EQ(WriteGifSnapshot(TBitmap(FigurePicture()), "test.gif"), kFailure);
  EXPECT_EQ(Entries(), QStringList{});
}

TEST_F(BrokenLibrary, GoodLibraryPlantedInTheCurrentFolderDoesNotStandIn) {
  ASSERT_TRUE(FFolder.CopyIn(PLANTED_LIBRARY, "hrefgf32.dll"));
  FFolder.Write("test.gif", "previous snapshot");
  EXPECT_EQ(WriteGifSnapshot(TBitmap(FigurePicture()), "test.gif"), kFailure);
  EXPECT_FALSE(FFolder.Exists("planted-library-ran"));
  EXPECT_EQ(FFolder.Read("test.gif"), QByteArray("previous snapshot"));
}

TEST_F(BrokenLibrary, EverySnapshotFailsAlike) {
  // A broken load must not leave state behind that changes the next attempt.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(WriteGifSnapshot(TBitmap(FigurePicture()), "test.gif"), kFailure) << "attempt " << i;
  EXPECT_FALSE(FFolder.Exists("test.gif"));
}

}  // namespace
