// For the tests: a fresh temporary folder made the current one for the scope, and the files in it.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <string>

class TScopedFolder {
public:
  TScopedFolder() : FOld(QDir::currentPath()) { QDir::setCurrent(FDir.path()); }
  // This body runs before the members are destroyed, so the current folder is the old one again by
  // the time FDir removes its own.
  ~TScopedFolder() { QDir::setCurrent(FOld); }
  TScopedFolder(const TScopedFolder&) = delete;
  TScopedFolder& operator=(const TScopedFolder&) = delete;

  QString Path(const QString& name) const { return FDir.filePath(name); }
  bool Exists(const QString& name) const { return QFile::exists(Path(name)); }
  QByteArray Read(const QString& name) const {
    QFile f(Path(name));
    // A file that cannot be opened reads the same as an empty one; Exists tells them apart.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  void Write(const QString& name, const QByteArray& bytes) const {
    QFile f(Path(name));
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
  }
  // QFile::copy does not overwrite, so this gives false when the name is already taken.
  bool CopyIn(const QString& source, const QString& name) const { return QFile::copy(source, Path(name)); }

private:
  QTemporaryDir FDir;
  QString FOld;
};
