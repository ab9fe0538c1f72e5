// The "*" snapshot from picture to file with the real GIF library beside this test program: the
// file decodes, with giflib and with Qt's reader, to the very picture; it replaces an old file
// whole; a library planted in the current folder is never loaded; and a failed save leaves the old
// file as it was.
#include "Diagnostics.h"
#include "Dialogs.h"
#include "FigureImage.h"
#include "GifDecode.h"
#include "QtGifDecode.h"
#include "ScopedFolder.h"
#include "Snapshot.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QProcess>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QStandardPaths>

#include <set>
#include <string>
#include <vector>

namespace {

// Fixture that fails a test for what it leaves behind, even where the test's own checks pass:
// SetUp counts the live memory blocks, GDI objects, device contexts and loaded modules, and
// TearDown expects the same counts. FFolder is a member, so it exists before SetUp and goes only
// after TearDown. Messages shown on the way are collected in FMessages instead of opening a box.
class SnapshotTest : public testing::Test {
protected:
  void SetUp() override {
    // The handler captures this fixture, so it must not outlive it; the old one is kept for
    // TearDown to put back.
    FOldHandler = SetShowMessageHandler([this](const std::string& text) { FMessages.push_back(text); });
    // The counts are baselines rather than zeros, so whatever was already live before the test is
    // not charged to it.
    FBlocks = LiveGlobalBlocks();
    FObjects = LiveGdiObjects();
    FContexts = OpenDeviceContexts();
    FModules = LoadedModules();
  }
  void TearDown() override {
    SetShowMessageHandler(FOldHandler);
    EXPECT_EQ(LiveGlobalBlocks(), FBlocks) << "global memory left behind";
    EXPECT_EQ(LiveGdiObjects(), FObjects) << "palettes or bitmaps left behind";
    EXPECT_EQ(OpenDeviceContexts(), FContexts) << "device contexts left open";
    EXPECT_EQ(LoadedModules(), FModules) << "the library left loaded";
  }
  // QByteArray holds char while the decoders read uint8_t, so the bytes are copied over.
  static std::vector<uint8_t> Bytes(const QByteArray& a) { return std::vector<uint8_t>(a.begin(), a.end()); }

  TScopedFolder FFolder;
  std::vector<std::string> FMessages;

private:
  TShowMessageHandler FOldHandler;
  int32_t FBlocks = 0;
  int32_t FObjects = 0;
  int32_t FContexts = 0;
  int32_t FModules = 0;
};

TEST_F(SnapshotTest, FileDecodesToThePicturePixelForPixel) {
  const QImage picture = FigurePicture();
  // The alpha byte is masked off, so the set counts only the red, green and blue values that a GIF
  // table can hold.
  std::set<QRgb> colours;
  for (int y = 0; y < 403; ++y)
    for (int x = 0; x < 403; ++x) colours.insert(picture.pixel(x, y) & 0xFFFFFF);
  // A blank picture would pass the pixel comparison below without proving much, so the test stops
  // here if nothing was drawn.
  ASSERT_GT(colours.size(), 5u) << "the figure is drawn";

  // An empty result alone does not prove success, since it is also returned when a message was
  // already shown; hence the check of FMessages too.
  EXPECT_EQ(WriteGifSnapshot(TBitmap(picture), "test.gif"), "");
  EXPECT_TRUE(FMessages.empty());
  const std::vector<uint8_t> file = Bytes(FFolder.Read("test.gif"));

  const TDecodedGif gif = DecodeGif(file.data(), file.size());
  ASSERT_TRUE(gif.Ok) << gif.Error;
  EXPECT_EQ(gif.Signature, "GIF89a");
  EXPECT_EQ(gif.TrailingBytes, 0u);
  EXPECT_EQ(gif.Width, 403);
  EXPECT_EQ(gif.Height, 403);
  // Neither a loop count nor a transparent index stored in a GIF can be negative, so -1 here and
  // for Transparent below means the file has none.
  EXPECT_EQ(gif.LoopCount, -1);
  EXPECT_TRUE(gif.Comments.empty());
  ASSERT_EQ(gif.Frames.size(), 1u);
  const TDecodedFrame& frame = gif.Frames[0];
  EXPECT_EQ(frame.Left, 0);
  EXPECT_EQ(frame.Top, 0);
  EXPECT_FALSE(frame.Interlaced);
  EXPECT_EQ(frame.Transparent, -1);
  EXPECT_EQ(frame.Disposal, 1) << "left in place";
  EXPECT_EQ(frame.Delay, 0);
  // A GIF colour table has a power of two entries, so rounding up stays below twice the number of
  // colours: 6 colours take 8 entries, within the limit of 12.
  EXPECT_LE(gif.ScreenColors.size(), 2 * colours.size()) << "the table holds the picture's colours, padded";
  // at() throws if the background index lies outside the table, which also fails the test.
  EXPECT_EQ(gif.ScreenColors.at(gif.Background), 0x000000u) << "black is the background colour";
  // ASSERT ends the test at the first wrong pixel; otherwise a bad file could report up to 162409
  // failures.
  for (int y = 0; y < 403; ++y)
    for (int x = 0; x < 403; ++x)
      ASSERT_EQ(frame.Rgb[y * 403 + x], picture.pixel(x, y) & 0xFFFFFFu) << "giflib, at " << x << "," << y;

  const TQtGif qt = DecodeWithQt(file.data(), file.size());
  ASSERT_TRUE(qt.Ok);
  ASSERT_EQ(qt.Frames.size(), 1u);
  // Qt returns opaque pixels, so the alpha byte is set in the expected value here, where the
  // giflib comparison masked it off.
  for (int y = 0; y < 403; ++y)
    for (int x = 0; x < 403; ++x)
      ASSERT_EQ(qt.Frames[0].pixel(x, y), picture.pixel(x, y) | 0xFF000000u) << "Qt, at " << x << "," << y;
}

// Other programs read it too, each strict in its own way; those not installed are left out.
TEST_F(SnapshotTest, OtherToolsReadTheFile) {
  ASSERT_EQ(WriteGifSnapshot(TBitmap(FigurePicture()), "test.gif"), "");
  struct TTool {
    const char* Program;
    QStringList Arguments;
  };
  // gif2rgb sends its output to /dev/null so that it writes nothing into the folder, and
  // -regard-warnings makes identify's exit code count warnings as well as errors.
  const TTool tools[] = {{"gif2rgb", {"-o", "/dev/null", "test.gif"}},
                         {"identify", {"-regard-warnings", "-verbose", "test.gif"}},
                         {"gifsicle", {"--info", "test.gif"}}};
  int ran = 0;
  for (const TTool& tool : tools) {
    if (QStandardPaths::findExecutable(tool.Program).isEmpty()) continue;
    QProcess process;
    process.start(tool.Program, tool.Arguments);
    // False also comes back when the program could not be started, not only after the 30 seconds.
    ASSERT_TRUE(process.waitForFinished(30000)) << tool.Program;
    EXPECT_EQ(process.exitCode(), 0) << tool.Program << ": " << process.readAllStandardError().toStdString();
    // The exit code means nothing after a crash, so the way the process ended is checked
    // separately.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << tool.Program;
    ++ran;
  }
  // With no tool run, nothing was tested, so the test reports a skip rather than a pass.
  if (ran == 0) GTEST_SKIP() << "no GIF tool installed";
}

TEST_F(SnapshotTest, ReplacesAnOldFileWhole) {
  // The old file is longer than the new one, so writing over it without cutting it off would leave
  // a tail of 'o', caught by the size and the last byte.
  FFolder.Write("test.gif", QByteArray(100000, 'o'));
  ASSERT_EQ(WriteGifSnapshot(TBitmap(FigurePicture()), "test.gif"), "");
  const QByteArray file = FFolder.Read("test.gif");
  EXPECT_TRUE(file.startsWith("GIF89a"));
  // The semicolon is the trailer byte that closes a GIF.
  EXPECT_TRUE(file.endsWith(";"));
  EXPECT_LT(file.size(), 100000);
  EXPECT_EQ(QDir(FFolder.Path(".")).entryList(QDir::Files), QStringList{"test.gif"}) << "nothing left beside it";
}

TEST_F(SnapshotTest, APictureOfManyColoursIsReducedNotRefused) {
  QImage picture(120, 90, QImage::Format_RGB32);
  // Red and green alone tell every x and y apart, so the picture has 120 x 90 = 10800 colours, far
  // beyond the 256 a table can hold.
  for (int y = 0; y < 90; ++y)
    for (int x = 0; x < 120; ++x) picture.setPixel(x, y, qRgb(x * 2, y * 2, (x * y) % 256));
  ASSERT_EQ(WriteGifSnapshot(TBitmap(picture), "test.gif"), "");
  const std::vector<uint8_t> file = Bytes(FFolder.Read("test.gif"));
  const TDecodedGif gif = DecodeGif(file.data(), file.size());
  ASSERT_TRUE(gif.Ok) << gif.Error;
  EXPECT_EQ(gif.ScreenColors.size(), 256u);
  ASSERT_EQ(gif.Frames.size(), 1u);
  // The largest possible sum is 10800 x 3 x 255^2 = 2106810000, just under the limit of a 32-bit
  // int, so a wider type leaves room for a larger picture.
  long long total = 0;
  for (int y = 0; y < 90; ++y)
    for (int x = 0; x < 120; ++x) {
      // The decoded pixel is packed as 0xRRGGBB: 0x102030 gives red 0x10, green 0x20 and blue
      // 0x30.
      const uint32_t got = gif.Frames[0].Rgb[y * 120 + x];
      const QRgb want = picture.pixel(x, y);
      const int dr = int(got >> 16) - qRed(want);
      const int dg = int((got >> 8) & 0xFF) - qGreen(want);
      const int db = int(got & 0xFF) - qBlue(want);
      total += dr * dr + dg * dg + db * db;
    }
  // The colours fill a block of 240 x 180 x 256 evenly; 256 boxes of it are some 35 on a side,
  // which costs about 3 x 35^2 / 12 = 306 however well they are placed.
  EXPECT_LT(total / (120 * 90), 380) << "mean squared distance of a pixel from its colour";
}

TEST_F(SnapshotTest, LibraryPlantedInTheCurrentFolderIsNotLoaded) {
  ASSERT_TRUE(FFolder.CopyIn(PLANTED_LIBRARY, "hrefgf32.dll"));
  ASSERT_EQ(WriteGifSnapshot(TBitmap(FigurePicture()), "test.gif"), "");
  EXPECT_FALSE(FFolder.Exists("planted-library-ran"));
  const std::vector<uint8_t> file = Bytes(FFolder.Read("test.gif"));
  // The absent marker file alone would also fit a save that loaded no library at all; a file that
  // decodes shows one was made.
  EXPECT_TRUE(DecodeGif(file.data(), file.size()).Ok) << "made by the library beside the program";
}

TEST_F(SnapshotTest, EmptyPictureIsShownAsInvalidAndTheFileStays) {
  FFolder.Write("test.gif", "previous snapshot");
  // Here the empty result goes with a failure: the text went to the message handler, and the
  // caller has nothing more to show.
  EXPECT_EQ(WriteGifSnapshot(TBitmap(), "test.gif"), "") << "the message was shown already";
  EXPECT_EQ(FMessages, std::vector<std::string>{"Invalid Bitmap"});
  EXPECT_EQ(FFolder.Read("test.gif"), QByteArray("previous snapshot"));
}

// A picture too large for the memory left: the snapshot says so, not that there was no picture.
// Run in a child process whose address space is limited to a little more than it uses.
TEST_F(SnapshotTest, PictureTooLargeForTheMemorySaysSo) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer's shadow memory does not fit under an address-space limit";
#endif
  FFolder.Write("test.gif", "previous snapshot");
  QImage large(8000, 8000, QImage::Format_ARGB32);  // 256 MB; its bitmap needs as much again
  large.fill(Qt::transparent);
  // The bitmap is made before the fork, so the child starts with it and the limit bears only on
  // what the snapshot itself asks for.
  const TBitmap picture(large);
  // An address-space limit would hamper the rest of the test program, so it is set in a child and
  // ends with it.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    QFile maps("/proc/self/status");
    long vm = 0;
    if (maps.open(QIODevice::ReadOnly))
      for (const QByteArray& line : maps.readAll().split('\n'))
        if (line.startsWith("VmSize:")) vm = line.mid(7).trimmed().split(' ').front().toLong();
    // VmSize is in kB, so 64 MB are added and the sum is turned into bytes: 700000 kB gives
    // (700000 + 65536) x 1024 = 783908864. That is far too little for another 256 MB.
    const rlimit limit{static_cast<rlim_t>(vm + 64 * 1024) * 1024, static_cast<rlim_t>(vm + 64 * 1024) * 1024};
    // Status 3 keeps a failed setup apart from a wrong message, which is 1. _exit skips the
    // fixture's teardown and the exit handlers, which belong to the parent.
    if (vm == 0 || setrlimit(RLIMIT_AS, &limit) != 0) _exit(3);
    const std::string message = WriteGifSnapshot(picture, "test.gif");
    // The child has its own copy of FMessages, which the parent cannot see, so it must be checked
    // here.
    _exit(message == "The GIF snapshot failed: there is not enough memory for a picture of 8000x8000 pixels.\n"
                     "\"test.gif\" was not changed." && FMessages.empty()
              ? 0
              : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
  ASSERT_NE(WEXITSTATUS(status), 3) << "no address-space limit could be set";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "another message, or a message box";
  EXPECT_EQ(FFolder.Read("test.gif"), QByteArray("previous snapshot"));
}

TEST_F(SnapshotTest, FailedSaveSaysWhyAndLeavesTheFile) {
  // A name whose folder is a file: nothing can be made there, and the file stays.
  FFolder.Write("previous.gif", "previous snapshot");
  const std::string name = "previous.gif/test.gif";
  const std::string message = WriteGifSnapshot(TBitmap(FigurePicture()), name);
  EXPECT_EQ(message, "The GIF snapshot failed: Cannot create file \"" + name + "\". Not a directory.\n\"" + name +
                         "\" was not changed.");
  EXPECT_EQ(FFolder.Read("previous.gif"), QByteArray("previous snapshot"));
  // Hidden entries are listed too, so a temporary file with a leading dot would be noticed.
  EXPECT_EQ(QDir(FFolder.Path(".")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{"previous.gif"});
  EXPECT_TRUE(FMessages.empty()) << "the caller shows the message";
}

}  // namespace
