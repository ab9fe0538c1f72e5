#include "MemoryStream.h"

#include <QSaveFile>
#include <QString>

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

void TMemoryStream::SaveToFile(const std::string& fileName) const {
  QSaveFile file(QString::fromStdString(fileName));
  if (!file.open(QIODevice::WriteOnly)) throw EFCreateError(fileName, file.errorString().toStdString());
  const auto size = static_cast<qint64>(FBytes.size());
  if (size > 0 && file.write(reinterpret_cast<const char*>(FBytes.data()), size) != size) {
    const std::string reason = file.errorString().toStdString();
    file.cancelWriting();
    throw EFCreateError(fileName, reason);
  }
  if (!file.commit()) throw EFCreateError(fileName, file.errorString().toStdString());
}
