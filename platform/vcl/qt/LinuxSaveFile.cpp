// Saving a file on Linux (for the Qt and the headless backends). The name is opened as any program
// opens it, so the kernel alone decides which links may be followed (a link planted in a shared
// sticky folder is refused there), and what it opened decides what happens next:
// - a regular file is replaced whole or not at all: the bytes go to a new file in the same folder
//   (unnamed while it is written, where the file system allows), which then takes the file's name
//   with rename; a link that led there keeps pointing at the new file;
// - a pipe, a terminal or another character device gets the bytes written straight into it, and
//   stays what it is;
// - anything else is refused with the system's reason.
#include "LinuxSaveFile.h"

#include "MemoryStream.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <random>
#include <system_error>

namespace {

std::string SystemText(int error) { return std::system_category().message(error); }

// A descriptor closed on every path.
class TFileDescriptor {
public:
  explicit TFileDescriptor(int fd = -1) : FFd(fd) {}
  TFileDescriptor(const TFileDescriptor&) = delete;
  TFileDescriptor& operator=(const TFileDescriptor&) = delete;
  ~TFileDescriptor() {
    if (FFd >= 0) close(FFd);
  }
  int Get() const { return FFd; }
  // Takes another descriptor, closing the one it held.
  void Reset(int fd) {
    if (FFd >= 0) close(FFd);
    FFd = fd;
  }
  // Closes it now; 0 or the error close gave.
  int Close() {
    const int fd = FFd;
    FFd = -1;
    return fd >= 0 && close(fd) != 0 && errno != EINTR ? errno : 0;
  }

private:
  int FFd;
};

// The name a save is about to give its new file, for RemoveUnfinishedSave: a folder descriptor and
// a short name, set only while the name exists and is not yet the target's.
std::atomic<int> gUnfinishedFolder{-1};
char gUnfinishedName[32];

// SIGPIPE held back while bytes go to a pipe whose reader may have gone: the write then fails with
// EPIPE, which is reported, instead of the signal ending the program.
class TPipeSignalHeld {
public:
  TPipeSignalHeld() {
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    sigpending(&FPending);
    pthread_sigmask(SIG_BLOCK, &pipe, &FOld);
  }
  ~TPipeSignalHeld() {
    // A SIGPIPE raised by our writes is taken back before the old mask returns.
    sigset_t now;
    sigpending(&now);
    if (sigismember(&now, SIGPIPE) && !sigismember(&FPending, SIGPIPE)) {
      sigset_t pipe;
      sigemptyset(&pipe);
      sigaddset(&pipe, SIGPIPE);
      const timespec none{0, 0};
      sigtimedwait(&pipe, nullptr, &none);
    }
    pthread_sigmask(SIG_SETMASK, &FOld, nullptr);
  }

private:
  sigset_t FOld;
  sigset_t FPending;
};

// Writes all bytes, resuming after a short write; 0, or the error that stopped it. On a
// descriptor that does not block, a reader that takes nothing for stallSeconds ends it.
int WriteAll(int fd, const uint8_t* bytes, size_t size, int stallSeconds) {
  while (size > 0) {
    const ssize_t n = write(fd, bytes, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        pollfd ready{fd, POLLOUT, 0};
        const int r = poll(&ready, 1, stallSeconds * 1000);
        if (r < 0 && errno == EINTR) continue;
        if (r == 0) return ETIMEDOUT;
        if (r < 0) return errno;
        continue;
      }
      return errno;
    }
    bytes += n;
    size -= static_cast<size_t>(n);
  }
  return 0;
}

// A pipe, terminal or other character device: the bytes go straight in.
void WriteInto(int fd, const std::string& fileName, const uint8_t* bytes, size_t size, bool waitForReader) {
  // A device may take its time; a pipe's reader may stop reading, and only a program that may
  // wait for ever (a command-line tool) waits for it.
  if (waitForReader) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  TPipeSignalHeld held;
  const int error = WriteAll(fd, bytes, size, 10);
  if (error == ETIMEDOUT) throw EFCreateError(fileName, "The program reading the pipe stopped taking the picture");
  if (error != 0) throw EFCreateError(fileName, SystemText(error));
}

// The folder and name of the regular file the descriptor holds, as the kernel reached it.
bool WhereOpened(int fd, const std::string& fileName, const struct stat& opened, std::string& folder,
                 std::string& name) {
  struct stat entry {};
  std::string path = fileName;
  if (lstat(fileName.c_str(), &entry) != 0 || entry.st_dev != opened.st_dev || entry.st_ino != opened.st_ino) {
    // Reached through links: where they led, as the kernel says for the open file.
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    std::string resolved(4096, '\0');
    const ssize_t n = readlink(link, resolved.data(), resolved.size());
    if (n <= 0 || static_cast<size_t>(n) >= resolved.size()) return false;
    resolved.resize(static_cast<size_t>(n));
    if (lstat(resolved.c_str(), &entry) != 0 || entry.st_dev != opened.st_dev || entry.st_ino != opened.st_ino)
      return false;
    path = resolved;
  }
  const size_t slash = path.rfind('/');
  folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  name = slash == std::string::npos ? path : path.substr(slash + 1);
  return !name.empty();
}

// A short name in the folder that no file has yet, at least as short as any name the folder
// takes, so a target of the longest legal name can be replaced too.
std::string PickTemporaryName(std::mt19937& pick) {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::uniform_int_distribution<size_t> letter(0, sizeof kLetters - 2);
  std::string name = ".whirlix-";
  for (int i = 0; i < 8; ++i) name += kLetters[letter(pick)];
  return name;
}

// The signals that end a program held back for a step that makes or removes the new file's name
// and records it, so that a handler's RemoveUnfinishedSave never sees the name made and not yet
// recorded, or recorded for a file that is not ours (one made by someone else meanwhile).
class TEndingSignalsHeld {
public:
  TEndingSignalsHeld() {
    sigset_t ending;
    sigemptyset(&ending);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&ending, signal);
    pthread_sigmask(SIG_BLOCK, &ending, &FOld);
  }
  ~TEndingSignalsHeld() { pthread_sigmask(SIG_SETMASK, &FOld, nullptr); }
  TEndingSignalsHeld(const TEndingSignalsHeld&) = delete;
  TEndingSignalsHeld& operator=(const TEndingSignalsHeld&) = delete;

private:
  sigset_t FOld;
};

void Announce(int folder, const std::string& name) {
  std::snprintf(gUnfinishedName, sizeof gUnfinishedName, "%s", name.c_str());
  gUnfinishedFolder.store(folder);
}
void Withdraw() { gUnfinishedFolder.store(-1); }

// Replaces the file `name` in `folder` whole: a new file there takes its name, with the
// permissions `mode` where given. 0, or the error that stopped it; nothing is left behind either way.
int Replace(int folder, const std::string& name, std::optional<mode_t> mode, const uint8_t* bytes, size_t size) {
  std::random_device seed;
  std::mt19937 pick(seed());
  // Unnamed while it is written: a program killed meanwhile leaves nothing in the folder. It is
  // named later through /proc, without which it is named from the start.
  TFileDescriptor file(access("/proc/self/fd", X_OK) == 0 ? openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666)
                                                           : (errno = EOPNOTSUPP, -1));
  const bool unnamed = file.Get() >= 0;
  std::string temporary;
  if (!unnamed) {
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return errno;
    for (int attempt = 0; attempt < 100 && file.Get() < 0; ++attempt) {
      temporary = PickTemporaryName(pick);
      const TEndingSignalsHeld held;
      file.Reset(openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
      if (file.Get() >= 0) Announce(folder, temporary);
      else if (errno != EEXIST) return errno;
    }
    if (file.Get() < 0) return EEXIST;
  }
  const auto undo = [&](int error) {
    const TEndingSignalsHeld held;
    if (!temporary.empty()) unlinkat(folder, temporary.c_str(), 0);
    Withdraw();
    return error;
  };
  int error = mode && fchmod(file.Get(), *mode) != 0 ? errno : 0;
  if (error == 0) error = WriteAll(file.Get(), bytes, size, 0);
  if (error == 0 && fsync(file.Get()) != 0 && errno != EINVAL && errno != EROFS) error = errno;
  if (error == 0 && unnamed) {
    // The written file gets a name beside the target only now, for the rename.
    char self[64];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", file.Get());
    for (int attempt = 0; attempt < 100; ++attempt) {
      temporary = PickTemporaryName(pick);
      const TEndingSignalsHeld held;
      if (linkat(AT_FDCWD, self, folder, temporary.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        Announce(folder, temporary);
        break;
      }
      error = errno;
      temporary.clear();
      if (error != EEXIST) break;
      error = 0;
    }
    if (temporary.empty() && error == 0) error = EEXIST;
  }
  if (const int closed = file.Close(); error == 0) error = closed;
  if (error != 0) return undo(error);
  const TEndingSignalsHeld held;
  if (renameat(folder, temporary.c_str(), folder, name.c_str()) != 0) {
    error = errno;
    unlinkat(folder, temporary.c_str(), 0);
  }
  Withdraw();
  return error;
}

}  // namespace

void SaveFileOnLinux(const std::string& fileName, const std::vector<uint8_t>& bytes, bool waitForReader) {
  if (fileName.empty()) throw EFCreateError(fileName, SystemText(ENOENT));
  // Opened for writing without truncating, which changes nothing in a file, and without waiting
  // for a pipe's reader. No new file is made here.
  TFileDescriptor target(open(fileName.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  struct stat entry {};
  if (target.Get() < 0) {
    const int error = errno;
    const bool named = lstat(fileName.c_str(), &entry) == 0;
    if (error == ENOENT && named && S_ISLNK(entry.st_mode))
      throw EFCreateError(fileName, "It is a symbolic link to a file that does not exist");
    if (error == ENXIO && stat(fileName.c_str(), &entry) == 0 && S_ISFIFO(entry.st_mode)) {
      if (!waitForReader) throw EFCreateError(fileName, "It is a pipe that no program is reading");
      target.Reset(open(fileName.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
      if (target.Get() < 0) throw EFCreateError(fileName, SystemText(errno));
    } else if (error != ENOENT || named) {
      throw EFCreateError(fileName, SystemText(error));
    }
  }

  std::string folder;
  std::string name;
  std::optional<mode_t> mode;  // a new file gets the usual permissions
  if (target.Get() >= 0) {
    struct stat opened {};
    if (fstat(target.Get(), &opened) != 0) throw EFCreateError(fileName, SystemText(errno));
    if (S_ISFIFO(opened.st_mode) || S_ISCHR(opened.st_mode)) {
      WriteInto(target.Get(), fileName, bytes.data(), bytes.size(), waitForReader);
      if (const int error = target.Close(); error != 0) throw EFCreateError(fileName, SystemText(error));
      return;
    }
    if (!S_ISREG(opened.st_mode)) throw EFCreateError(fileName, "It is neither a file nor a pipe nor a character device");
    if (!WhereOpened(target.Get(), fileName, opened, folder, name))
      throw EFCreateError(fileName, "The system does not say where the link leads");
    mode = opened.st_mode & 07777 & ~(S_ISUID | S_ISGID);
  } else {
    // A new file: a name no file or link has yet.
    const size_t slash = fileName.rfind('/');
    folder = slash == std::string::npos ? "." : slash == 0 ? "/" : fileName.substr(0, slash);
    name = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
    if (name.empty()) throw EFCreateError(fileName, SystemText(EISDIR));
  }
  target.Close();

  TFileDescriptor directory(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.Get() < 0) throw EFCreateError(fileName, SystemText(errno));
  if (const int error = Replace(directory.Get(), name, mode, bytes.data(), bytes.size()); error != 0)
    throw EFCreateError(fileName, SystemText(error));
}

void RemoveUnfinishedSave() {
  const int folder = gUnfinishedFolder.exchange(-1);
  if (folder >= 0) unlinkat(folder, gUnfinishedName, 0);
}
