// The "*" snapshot into a hostile current folder, with the real GIF library beside this test
// program: a folder or an old file the program may not write to, a full disk, a file-size limit,
// and a "test.gif" that is a folder, a symbolic link that points nowhere, a link another user
// planted in a shared folder, a pipe that nobody reads or a socket. Each case must end in
// the snapshot's failure message with the system's reason, and leave the folder exactly as it
// was: an old file byte for byte, and no temporary file beside it.
#include "Diagnostics.h"
#include "Dialogs.h"
#include "FigureImage.h"
#include "ScopedFolder.h"
#include "Snapshot.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <linux/capability.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// Everything under the current folder, hidden entries too: a file's size and digest, a folder,
// a link's target as written.
std::map<std::string, std::string> FolderState() {
  std::map<std::string, std::string> state;
  const QString root = QDir::currentPath();
  QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    const std::string name = QDir(root).relativeFilePath(path).toStdString();
    const QFileInfo info(path);
    struct stat entry {};
    if (lstat(path.toLocal8Bit().constData(), &entry) == 0 && (S_ISFIFO(entry.st_mode) || S_ISSOCK(entry.st_mode) ||
                                                              S_ISCHR(entry.st_mode) || S_ISBLK(entry.st_mode))) {
      state[name] = S_ISFIFO(entry.st_mode) ? "pipe" : S_ISSOCK(entry.st_mode) ? "socket" : "device";
    } else if (info.isSymLink()) {
      char target[4096];
      const ssize_t n = readlink(path.toLocal8Bit().constData(), target, sizeof target);
      state[name] = "link to " + std::string(target, n < 0 ? 0 : static_cast<size_t>(n));
    } else if (info.isDir()) {
      state[name] = "folder";
    } else {
      QFile f(path);
      if (!f.open(QIODevice::ReadOnly)) {
        state[name] = "unreadable file";
        continue;
      }
      const QByteArray bytes = f.readAll();
      state[name] = "file of " + std::to_string(bytes.size()) + " bytes, SHA-256 " +
                    QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().toStdString();
    }
  }
  return state;
}

void WriteFile(const char* name, const QByteArray& bytes) {
  QFile f(name);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << name;
  ASSERT_EQ(f.write(bytes), bytes.size()) << name;
}

// Surroundings made hostile for one snapshot. Disarm gives the test process back what it gave up
// (capabilities, limits, write access) right after the snapshot; the destructor undoes the rest.
class TSurroundings {
public:
  ~TSurroundings() {
    Disarm();
    for (auto it = FCleanup.rbegin(); it != FCleanup.rend(); ++it) (*it)();
  }
  void OnDisarm(std::function<void()> undo) { FDisarm.push_back(std::move(undo)); }
  void OnCleanup(std::function<void()> undo) { FCleanup.push_back(std::move(undo)); }
  void Disarm() {
    for (auto it = FDisarm.rbegin(); it != FDisarm.rend(); ++it) (*it)();
    FDisarm.clear();
  }

private:
  std::vector<std::function<void()>> FDisarm;
  std::vector<std::function<void()>> FCleanup;
};

// Root writes everywhere, whatever the mode bits say; so that a read-only folder means something
// to the tests run as root, this thread gives up the power to override them while the case runs.
std::string DropFileOverride(TSurroundings& s) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  std::array<__user_cap_data_struct, 2> old{};
  if (syscall(SYS_capget, &header, old.data()) != 0)
    return std::string("the capabilities cannot be read: ") + std::strerror(errno);
  std::array<__user_cap_data_struct, 2> lowered = old;
  lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
  if (syscall(SYS_capset, &header, lowered.data()) != 0)
    return std::string("the capabilities cannot be lowered: ") + std::strerror(errno);
  s.OnDisarm([header, old]() mutable { syscall(SYS_capset, &header, old.data()); });
  return "";
}

// "" when nothing can be created in the current folder, else why it still can.
std::string RefusesNewFiles() {
  const int fd = open("probe", O_WRONLY | O_CREAT | O_EXCL, 0600);
  if (fd < 0) return "";
  close(fd);
  unlink("probe");
  return "the folder stays writable for this process";
}

// A small tmpfs mounted on a new folder, made the current one. Mounting needs a privilege most
// machines do not give a test; without it the case is skipped.
std::string MountSmallDisk(TSurroundings& s, const char* size) {
  const QString path = QDir::current().filePath("disk");
  if (!QDir::current().mkdir("disk")) return "no folder for the mount";
  const std::string options = std::string("size=") + size + ",mode=0755";
  if (mount("tmpfs", path.toLocal8Bit().constData(), "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC,
            options.c_str()) != 0)
    return std::string("a tmpfs cannot be mounted here (") + std::strerror(errno) + ")";
  const QString outside = QDir::currentPath();
  s.OnCleanup([path, outside] {
    QDir::setCurrent(outside);
    umount2(path.toLocal8Bit().constData(), MNT_DETACH);
  });
  QDir::setCurrent(path);
  return "";
}

// Fills the current folder's disk to the last byte.
void FillDisk() {
  QFile filler("filler");
  ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
  const QByteArray block(4096, 'f');
  while (filler.write(block) == block.size()) {
  }
  filler.close();
  const int fd = open("one-more", O_WRONLY | O_CREAT | O_EXCL, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, "x", 1), -1) << "the disk still takes bytes";
  close(fd);
  unlink("one-more");
}

const QByteArray kOldSnapshot("GIF89a\x01\x00\x01\x00 an older snapshot;", 30);

struct THostileCase {
  const char* Name;
  // Makes the current folder hostile; "" when done, else why this machine cannot.
  std::function<std::string(TSurroundings&)> Make;
  // The cause the message must give.
  std::string Reason;
};

std::string ReadOnlyFolder(TSurroundings& s, bool oldFile) {
  if (oldFile) WriteFile("test.gif", kOldSnapshot);
  chmod(".", 0555);
  const QString folder = QDir::currentPath();
  s.OnDisarm([folder] { chmod(folder.toLocal8Bit().constData(), 0755); });
  if (getuid() == 0 || geteuid() == 0) {
    const std::string why = DropFileOverride(s);
    if (!why.empty()) return why;
  }
  return RefusesNewFiles();
}

// An old test.gif that may be read only, in a folder that may be written to.
std::string ReadOnlyTestGif(TSurroundings& s) {
  WriteFile("test.gif", kOldSnapshot);
  chmod("test.gif", 0444);
  if (getuid() == 0 || geteuid() == 0) {
    const std::string why = DropFileOverride(s);
    if (!why.empty()) return why;
  }
  const int fd = open("test.gif", O_WRONLY);
  if (fd < 0) return "";
  close(fd);
  return "test.gif stays writable for this process";
}

std::string ReadOnlyDisk(TSurroundings& s) {
  if (std::string why = MountSmallDisk(s, "64k"); !why.empty()) return why;
  WriteFile("test.gif", kOldSnapshot);
  if (mount(nullptr, ".", nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
    return std::string("the tmpfs cannot be made read-only (") + std::strerror(errno) + ")";
  return RefusesNewFiles();
}

std::string FullDisk(TSurroundings& s, bool oldFile) {
  if (std::string why = MountSmallDisk(s, "64k"); !why.empty()) return why;
  if (oldFile) WriteFile("test.gif", kOldSnapshot);
  FillDisk();
  return "";
}

// Files may grow to 1 KiB only, far less than the snapshot. The signal the limit raises is
// ignored, as the program ignores it (app/main.cpp), so that the write fails instead.
std::string FileSizeLimit(TSurroundings& s, bool oldFile) {
  if (oldFile) WriteFile("test.gif", kOldSnapshot);
  rlimit old{};
  if (getrlimit(RLIMIT_FSIZE, &old) != 0) return std::strerror(errno);
  rlimit small = old;
  small.rlim_cur = 1024;
  if (old.rlim_max != RLIM_INFINITY && old.rlim_max < small.rlim_cur) small.rlim_cur = old.rlim_max;
  if (setrlimit(RLIMIT_FSIZE, &small) != 0) return std::string("no file-size limit: ") + std::strerror(errno);
  s.OnDisarm([old] { setrlimit(RLIMIT_FSIZE, &old); });
  return "";
}

std::string FolderNamedTestGif(bool withFiles) {
  if (!QDir::current().mkdir("test.gif")) return "no folder made";
  if (withFiles) WriteFile("test.gif/inside.txt", "kept");
  return "";
}

std::string LinkTo(const char* target) {
  if (symlink(target, "test.gif") != 0) return std::strerror(errno);
  return "";
}

// A link in a shared folder (writable by all and sticky, as /tmp is) that another user planted,
// leading to a file of ours: the system does not let us follow it, and so neither may the snapshot.
std::string LinkPlantedByAnotherUser(TSurroundings& s) {
  if (geteuid() != 0) return "a link owned by another user can be made by root only";
  QFile setting("/proc/sys/fs/protected_symlinks");
  if (!setting.open(QIODevice::ReadOnly) || setting.readAll().trimmed() != "1")
    return "this system lets anyone follow links in shared folders (fs.protected_symlinks is not 1)";
  WriteFile("victim.gif", kOldSnapshot);
  if (chmod(".", 01777) != 0) return std::strerror(errno);
  const QString folder = QDir::currentPath();
  s.OnCleanup([folder] { chmod(folder.toLocal8Bit().constData(), 0700); });
  if (symlink("victim.gif", "test.gif") != 0 || lchown("test.gif", 4242, 4242) != 0) return std::strerror(errno);
  return "";
}

std::string PipeNobodyReads() { return mkfifo("test.gif", 0600) == 0 ? "" : std::strerror(errno); }

std::string Socket(TSurroundings& s) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, "test.gif");
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return std::strerror(errno);
  s.OnCleanup([fd] { close(fd); });
  return "";
}

const char kNoLinkTarget[] = "It is a symbolic link to a file that does not exist";

const THostileCase kCases[] = {
    {"ReadOnlyFolder", [](TSurroundings& s) { return ReadOnlyFolder(s, true); }, "Permission denied"},
    {"ReadOnlyFolderNoOldFile", [](TSurroundings& s) { return ReadOnlyFolder(s, false); }, "Permission denied"},
    {"TestGifIsReadOnly", ReadOnlyTestGif, "Permission denied"},
    {"ReadOnlyDisk", ReadOnlyDisk, "Read-only file system"},
    {"FullDisk", [](TSurroundings& s) { return FullDisk(s, true); }, "No space left on device"},
    {"FullDiskNoOldFile", [](TSurroundings& s) { return FullDisk(s, false); }, "No space left on device"},
    {"FileSizeLimit", [](TSurroundings& s) { return FileSizeLimit(s, true); }, "File too large"},
    {"FileSizeLimitNoOldFile", [](TSurroundings& s) { return FileSizeLimit(s, false); }, "File too large"},
    {"TestGifIsAnEmptyFolder", [](TSurroundings&) { return FolderNamedTestGif(false); }, "Is a directory"},
    {"TestGifIsAFolderWithFiles", [](TSurroundings&) { return FolderNamedTestGif(true); }, "Is a directory"},
    {"TestGifLinksToNoFile", [](TSurroundings&) { return LinkTo("absent.gif"); }, kNoLinkTarget},
    {"TestGifLinksIntoNoFolder", [](TSurroundings&) { return LinkTo("no-such-folder/test.gif"); }, kNoLinkTarget},
    {"TestGifLinksToItself", [](TSurroundings&) { return LinkTo("test.gif"); }, "Too many levels of symbolic links"},
    {"TestGifIsALinkPlantedByAnotherUser", LinkPlantedByAnotherUser, "Permission denied"},
    {"TestGifIsAPipeNobodyReads", [](TSurroundings&) { return PipeNobodyReads(); },
     "It is a pipe that no program is reading"},
    {"TestGifIsASocket", Socket, "No such device or address"},
};

// Cases are named by their names in the test output.
void PrintTo(const THostileCase& c, std::ostream* os) { *os << c.Name; }

class HostileFolder : public testing::TestWithParam<THostileCase> {
protected:
  void SetUp() override {
    FOldSignal = std::signal(SIGXFSZ, SIG_IGN);
    FOldHandler = SetShowMessageHandler([this](const std::string& text) { FMessages.push_back(text); });
    FModules = LoadedModules();
    FBlocks = LiveGlobalBlocks();
    FObjects = LiveGdiObjects();
  }
  void TearDown() override {
    SetShowMessageHandler(FOldHandler);
    std::signal(SIGXFSZ, FOldSignal);
    EXPECT_EQ(LoadedModules(), FModules) << "the library left loaded";
    EXPECT_EQ(LiveGlobalBlocks(), FBlocks) << "global memory left behind";
    EXPECT_EQ(LiveGdiObjects(), FObjects) << "palettes or bitmaps left behind";
  }

  TScopedFolder FFolder;
  std::vector<std::string> FMessages;

private:
  TShowMessageHandler FOldHandler;
  void (*FOldSignal)(int) = SIG_DFL;
  int32_t FModules = 0;
  int32_t FBlocks = 0;
  int32_t FObjects = 0;
};

TEST_P(HostileFolder, SnapshotFailsWithTheReasonAndChangesNothing) {
  const THostileCase& c = GetParam();
  TSurroundings surroundings;
  const std::string unavailable = c.Make(surroundings);
  if (!unavailable.empty()) GTEST_SKIP() << unavailable;
  ASSERT_FALSE(HasFatalFailure());
  const auto before = FolderState();

  const std::string message = WriteGifSnapshot(TBitmap(FigurePicture()), "test.gif");
  surroundings.Disarm();

  EXPECT_EQ(message, "The GIF snapshot failed: Cannot create file \"test.gif\". " + c.Reason +
                         ".\n\"test.gif\" was not changed.");
  EXPECT_EQ(FolderState(), before) << "the folder changed";
  EXPECT_TRUE(FMessages.empty()) << "the caller shows the message, once";
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileFolder, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<THostileCase>& info) { return info.param.Name; });

// The same surroundings made friendly again: the next snapshot goes through, so nothing of the
// failure (a stray file, a held library) stands in its way.
TEST_F(HostileFolder, AfterAFullDiskIsClearedTheNextSnapshotIsWritten) {
  TSurroundings surroundings;
  if (std::string why = FullDisk(surroundings, true); !why.empty()) GTEST_SKIP() << why;
  ASSERT_NE(WriteGifSnapshot(TBitmap(FigurePicture()), "test.gif"), "");
  ASSERT_TRUE(QFile::remove("filler"));
  EXPECT_EQ(WriteGifSnapshot(TBitmap(FigurePicture()), "test.gif"), "");
  QFile file("test.gif");
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  EXPECT_TRUE(bytes.startsWith("GIF89a") && bytes.endsWith(";")) << "a whole GIF";
  EXPECT_EQ(QDir::current().entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{"test.gif"});
}

}  // namespace
