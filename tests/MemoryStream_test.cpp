// The memory stream: writes at the position, and a save that replaces a file whole or not at all.
#include "MemoryStream.h"
#include "ScopedFolder.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QFileInfo>

#include <fcntl.h>
#include <signal.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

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
  // The folder the name gives is a file: nothing can be made there, and the file stays.
  folder.Write("old.gif", QByteArray("old snapshot"));
  TMemoryStream stream;
  stream.Write("new", 3);
  try {
    stream.SaveToFile("old.gif/out.gif");
    FAIL() << "no error";
  } catch (const EFCreateError& e) {
    EXPECT_STREQ(e.what(), "Cannot create file \"old.gif/out.gif\". Not a directory");
  }
  EXPECT_EQ(folder.Read("old.gif"), QByteArray("old snapshot"));
  EXPECT_EQ(QDir(folder.Path(".")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{"old.gif"});
}

// Names up to the longest a folder takes (255 bytes here) are saved and replaced like any other:
// the new file made beside the old one must not need a longer name.
TEST(TMemoryStream, LongestNamesAreSavedAndReplaced) {
  for (const size_t length : {200u, 249u, 250u, 255u}) {
    SCOPED_TRACE(length);
    TScopedFolder folder;
    const std::string name(length, 'n');
    TMemoryStream stream;
    stream.Write("GIF89a", 6);
    stream.SaveToFile(name);
    folder.Write("other", "x");
    stream.SaveToFile(name);
    EXPECT_EQ(folder.Read(QString::fromStdString(name)), QByteArray("GIF89a"));
    EXPECT_EQ(QDir(folder.Path(".")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{QString::fromStdString(name), "other"}));
  }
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

namespace {

// What is at a name, without following a link.
std::string KindOf(const char* name) {
  struct stat entry {};
  if (lstat(name, &entry) != 0) return "nothing";
  if (S_ISFIFO(entry.st_mode)) return "pipe";
  if (S_ISCHR(entry.st_mode)) return "character device";
  if (S_ISLNK(entry.st_mode)) return "link";
  if (S_ISREG(entry.st_mode)) return "file";
  return "something else";
}

TMemoryStream Gif(size_t size) {
  TMemoryStream stream;
  std::string bytes = "GIF89a";
  bytes.resize(size, 'p');
  stream.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
  return stream;
}

// Another program reading a pipe into a file: started with the pipe's name, it reads until the
// writer closes.
class TPipeReader {
public:
  TPipeReader(const QString& pipe, const QString& into) {
    FReader.setStandardOutputFile(into);
    FReader.start("cat", {pipe});
    FStarted = FReader.waitForStarted();
  }
  ~TPipeReader() {
    FReader.kill();
    FReader.waitForFinished();
  }
  bool Started() const { return FStarted; }
  bool Finished() { return FReader.waitForFinished(5000) && FReader.exitCode() == 0; }

private:
  QProcess FReader;
  bool FStarted = false;
};

// A pipe read by another program gets every byte, and stays a pipe; through a link as well.
TEST(TMemoryStreamIntoAPipe, TheReaderGetsEveryByte) {
  for (const bool throughLink : {false, true}) {
    SCOPED_TRACE(throughLink ? "through a link" : "by its name");
    TScopedFolder folder;
    ASSERT_EQ(mkfifo("pipe", 0600), 0);
    if (throughLink) {
      ASSERT_EQ(symlink("pipe", "test.gif"), 0);
    }
    TPipeReader reader("pipe", folder.Path("read.gif"));
    ASSERT_TRUE(reader.Started());
    const TMemoryStream gif = Gif(1 << 20);  // more than a pipe holds at once
    // The reader opens the pipe a moment after it starts: a save that comes first finds no reader.
    for (int attempt = 0;; ++attempt) {
      try {
        gif.SaveToFile(throughLink ? "test.gif" : "pipe");
        break;
      } catch (const EFCreateError& e) {
        ASSERT_LT(attempt, 100) << e.what();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    }
    ASSERT_TRUE(reader.Finished());
    EXPECT_EQ(folder.Read("read.gif"), QByteArray(reinterpret_cast<const char*>(gif.Memory()), gif.Size()));
    EXPECT_EQ(KindOf("pipe"), "pipe");
    if (throughLink) {
      EXPECT_EQ(KindOf("test.gif"), "link");
    }
  }
}

// A window must not hang on a pipe: with nobody reading it the save fails at once, and a reader
// that stops taking bytes fails it after a while. A tool that may wait waits for its reader.
TEST(TMemoryStreamIntoAPipe, NobodyReadingFailsUnlessTheSaveMayWait) {
  TScopedFolder folder;
  ASSERT_EQ(mkfifo("pipe", 0600), 0);
  const TMemoryStream gif = Gif(4096);
  try {
    gif.SaveToFile("pipe");
    FAIL() << "saved into a pipe that nobody reads";
  } catch (const EFCreateError& e) {
    EXPECT_STREQ(e.what(), "Cannot create file \"pipe\". It is a pipe that no program is reading");
  }
  EXPECT_EQ(KindOf("pipe"), "pipe");

  TMemoryStream waiting = Gif(4096);
  waiting.SetWaitForReader(true);
  std::thread late([&folder] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    TPipeReader reader("pipe", folder.Path("read.gif"));
    EXPECT_TRUE(reader.Finished());
  });
  waiting.SaveToFile("pipe");
  late.join();
  EXPECT_EQ(folder.Read("read.gif").size(), 4096);
}

TEST(TMemoryStreamIntoAPipe, AReaderThatStopsReadingFailsTheSave) {
  TScopedFolder folder;
  ASSERT_EQ(mkfifo("pipe", 0600), 0);
  // Held open for reading and never read: the pipe fills and stays full.
  const int reader = open("pipe", O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  try {
    Gif(4 << 20).SaveToFile("pipe");
    FAIL() << "no error";
  } catch (const EFCreateError& e) {
    EXPECT_STREQ(e.what(), "Cannot create file \"pipe\". The program reading the pipe stopped taking the picture");
  }
  close(reader);
}

// A reader that goes away: the save fails with the system's reason, and the program lives on
// (the signal a broken pipe raises would end it).
TEST(TMemoryStreamIntoAPipe, AReaderThatGoesAwayFailsTheSave) {
  TScopedFolder folder;
  ASSERT_EQ(mkfifo("pipe", 0600), 0);
  std::thread reader([] {
    const int fd = open("pipe", O_RDONLY);
    char some[100];
    if (fd >= 0 && read(fd, some, sizeof some) > 0) close(fd);
  });
  TMemoryStream gif = Gif(4 << 20);
  gif.SetWaitForReader(true);
  try {
    gif.SaveToFile("pipe");
    ADD_FAILURE() << "no error";
  } catch (const EFCreateError& e) {
    EXPECT_STREQ(e.what(), "Cannot create file \"pipe\". Broken pipe");
  }
  reader.join();
}

// A character device (made here, a null device of our own) gets the bytes and stays a device.
TEST(TMemoryStream, ADeviceGetsTheBytesAndStaysADevice) {
  TScopedFolder folder;
  if (mknod("null", S_IFCHR | 0600, makedev(1, 3)) != 0)
    GTEST_SKIP() << "no device can be made here: " << std::strerror(errno);
  ASSERT_EQ(symlink("null", "test.gif"), 0);
  for (const char* name : {"null", "test.gif"}) {
    SCOPED_TRACE(name);
    Gif(100000).SaveToFile(name);
    EXPECT_EQ(KindOf("null"), "character device");
    EXPECT_EQ(QDir(folder.Path(".")).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              (QStringList{"null", "test.gif"}));
  }
}

// Hides /proc from this process (a mount namespace of its own with an empty /proc), so that a save
// cannot write its file unnamed and names it from the start; false where that is not allowed.
bool HideProc() {
  return unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         mount("none", "/proc", "tmpfs", 0, nullptr) == 0 && access("/proc/self/fd", F_OK) != 0;
}

// A program ended by a signal while it saves leaves nothing beside the target, and the target
// old or new, whole: at every moment of the save. The child saves 64 MiB over an old file and is
// sent SIGTERM after a delay; its handler does what whirlix-record's does. Once with the new
// file unnamed while it is written, once (without /proc) named from the start.
TEST(TMemoryStream, ASignalDuringTheSaveLeavesNothingBehind) {
  TScopedFolder folder;
  const QByteArray old("old snapshot");
  const TMemoryStream gif = Gif(64 << 20);
  for (const bool named : {false, true}) {
    for (const int delayMs : {-1, 0, 1, 3, 10, 30, 60, 100, 200}) {
      SCOPED_TRACE(std::string(named ? "named from the start, " : "unnamed, ") +
                   (delayMs < 0 ? "no signal" : std::to_string(delayMs) + " ms"));
      folder.Write("out.gif", old);
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        signal(SIGTERM, [](int sig) {
          RemoveUnfinishedSave();
          signal(sig, SIG_DFL);
          raise(sig);
        });
        if (named && !HideProc()) _exit(77);
        gif.SaveToFile("out.gif");
        _exit(0);
      }
      if (delayMs >= 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        kill(child, SIGTERM);
      }
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      if (WIFEXITED(status) && WEXITSTATUS(status) == 77) GTEST_SKIP() << "no mount namespace of our own here";
      if (delayMs < 0) {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the save failed";
      }
      EXPECT_EQ(QDir(folder.Path(".")).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                QStringList{"out.gif"});
      const QByteArray now = folder.Read("out.gif");
      if (delayMs < 0) {
        EXPECT_EQ(now.size(), gif.Size());
      }
      EXPECT_TRUE(now == old || (now.size() == gif.Size() && now.startsWith("GIF89a"))) << now.size() << " bytes";
    }
  }
}

}  // namespace
