// The "*" snapshot when the GIF library is missing from the program's folder (this test program
// has none beside it): the old file stays exactly as it was and the caller gets the reason.
#include "Diagnostics.h"
#include "Dialogs.h"
#include "Library.h"
#include "FigureImage.h"
#include "ScopedFolder.h"
#include "Snapshot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Calls WriteGifSnapshot in the folder each test gets from its own FFolder, then checks both the
// returned text and what the folder holds. SetUp diverts shown messages into FMessages, which lets
// a test tell a failure that is returned from one that is also shown. Only the first test asserts
// that the library is absent; the others rely on it.
class MissingLibrary : public testing::Test {
protected:
  void SetUp() override {
    FOldHandler = SetShowMessageHandler([this](const std::string& text) { FMessages.push_back(text); });
  }
  // The installed handler captures this fixture, so it must be replaced before the fixture is
  // destroyed.
  void TearDown() override { SetShowMessageHandler(FOldHandler); }

  TScopedFolder FFolder;
  std::vector<std::string> FMessages;

private:
  TShowMessageHandler FOldHandler;
};

TEST_F(MissingLibrary, OldFileStaysAndTheReasonIsGiven) {
  ASSERT_FALSE(QFile::exists(QString(ProgramFolder()) + "/hrefgf32.dll")) << "this test needs the library absent";
  FFolder.Write("test.gif", "previous snapshot");
  // Counts taken beforehand make the later checks compare against this state, not against zero.
  const int32_t modules = LoadedModules();
  const int32_t blocks = LiveGlobalBlocks();
  const std::string message = WriteGifSnapshot(TBitmap(FigurePicture()), "test.gif");
  EXPECT_EQ(message,
            "The GIF snapshot failed: the GIF library \"hrefgf32.dll\" could not be loaded from the program's "
            "folder.\n\"test.gif\" was not changed.");
  EXPECT_EQ(FFolder.Read("test.gif"), QByteArray("previous snapshot"));
  EXPECT_TRUE(FMessages.empty()) << "the caller shows the message, once";
  EXPECT_EQ(LoadedModules(), modules);
  EXPECT_EQ(LiveGlobalBlocks(), blocks);
}

TEST_F(MissingLibrary, NoFileIsMadeWhereThereWasNone) {
  EXPECT_NE(WriteGifSnapshot(TBitmap(FigurePicture()), "test.gif"), "");
  EXPECT_FALSE(FFolder.Exists("test.gif"));
  // Listing every file, hidden ones too, catches a leftover under another name.
  EXPECT_EQ(QDir(FFolder.Path(".")).entryList(QDir::Files | QDir::Hidden), QStringList{});
}

TEST_F(MissingLibrary, PlantedLibraryDoesNotStandInForTheMissingOne) {
  ASSERT_TRUE(FFolder.CopyIn(PLANTED_LIBRARY, "hrefgf32.dll"));
  EXPECT_NE(WriteGifSnapshot(TBitmap(FigurePicture()), "test.gif"), "");
  // A failure message alone would not show that the planted library stayed unloaded.
  EXPECT_FALSE(FFolder.Exists("planted-library-ran"));
  EXPECT_FALSE(FFolder.Exists("test.gif"));
}

}  // namespace
