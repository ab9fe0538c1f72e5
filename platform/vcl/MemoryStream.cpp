// TMemoryStream: the bytes in memory, the same on every system. Saving is each backend's
// (qt/MemoryStream.cpp on Linux, win32/MemoryStream.cpp on Windows).
#include "MemoryStream.h"

#include <cstring>

EFCreateError::EFCreateError(const std::string& fileName, const std::string& reason)
    : Exception("Cannot create file \"" + fileName + "\". " + reason) {}

int32_t TMemoryStream::Write(const void* buffer, int32_t count) {
  if (buffer == nullptr || count < 1) return 0;
  const auto end = static_cast<size_t>(FPosition) + static_cast<size_t>(count);
  if (end > FBytes.size()) FBytes.resize(end);
  std::memcpy(FBytes.data() + FPosition, buffer, static_cast<size_t>(count));
  FPosition = static_cast<int64_t>(end);
  return count;
}

void TMemoryStream::Clear() {
  FBytes.clear();
  FPosition = 0;
}
