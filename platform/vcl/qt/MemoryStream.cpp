// TMemoryStream::SaveToFile on Linux: the bytes go to a new file beside the target, which then
// takes the target's name with rename, so the file is replaced whole or not at all.
#include "MemoryStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <random>
#include <system_error>

namespace {

std::string SystemText(int error) { return std::system_category().message(error); }

// The file the name stands for: itself, or the end of the chain of symbolic links it starts, so
// that a link to a snapshot keeps pointing at the new one. A link that ends nowhere is refused:
// it would make a file wherever it points.
std::string TargetOf(const std::string& fileName) {
  struct stat link {};
  if (lstat(fileName.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return fileName;
  char resolved[PATH_MAX];
  if (realpath(fileName.c_str(), resolved) != nullptr) return resolved;
  const int error = errno;
  if (error == ENOENT) throw EFCreateError(fileName, "It is a symbolic link to a file that does not exist");
  throw EFCreateError(fileName, SystemText(error));
}

// A name beside the target that no file has yet, made and opened for writing only by us.
int CreateBeside(const std::string& target, std::string& temporary) {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device seed;
  std::mt19937 pick(seed());
  std::uniform_int_distribution<size_t> letter(0, sizeof kLetters - 2);
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = target + ".";
    for (int i = 0; i < 6; ++i) temporary += kLetters[letter(pick)];
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// Writes all bytes, resuming after a short write; 0, or the error that stopped it.
int WriteAll(int fd, const uint8_t* bytes, size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, bytes, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes += n;
    size -= static_cast<size_t>(n);
  }
  return 0;
}

}  // namespace

void TMemoryStream::SaveToFile(const std::string& fileName) const {
  if (fileName.empty()) throw EFCreateError(fileName, SystemText(ENOENT));
  const std::string target = TargetOf(fileName);
  struct stat old {};
  const bool replacing = stat(target.c_str(), &old) == 0;
  if (replacing && S_ISDIR(old.st_mode)) throw EFCreateError(fileName, SystemText(EISDIR));
  // A file we may not write to is not replaced either, though the folder would let us. Opening it
  // for writing, without truncating, changes nothing in it.
  if (replacing && S_ISREG(old.st_mode)) {
    const int probe = open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (probe < 0) throw EFCreateError(fileName, SystemText(errno));
    close(probe);
  }

  std::string temporary;
  const int fd = CreateBeside(target, temporary);
  if (fd < 0) throw EFCreateError(fileName, SystemText(errno));
  // The new file keeps the old one's permissions; a new name gets the usual ones.
  int error = replacing && S_ISREG(old.st_mode) && fchmod(fd, old.st_mode & 0777) != 0 ? errno : 0;
  if (error == 0) error = WriteAll(fd, FBytes.data(), FBytes.size());
  if (error == 0 && fsync(fd) != 0 && errno != EINVAL && errno != EROFS) error = errno;
  if (close(fd) != 0 && error == 0 && errno != EINTR) error = errno;
  if (error == 0 && rename(temporary.c_str(), target.c_str()) != 0) error = errno;
  if (error != 0) {
    unlink(temporary.c_str());
    throw EFCreateError(fileName, SystemText(error));
  }
}
