// TMemoryStream: the bytes in memory, the same on every system; the file itself is the
// backend's (Backend.h).
#include "MemoryStream.h"

#include "Backend.h"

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

void TMemoryStream::SaveToFile(const std::string& fileName) const { Backend().SaveFile(fileName, FBytes, FWaitForReader); }
