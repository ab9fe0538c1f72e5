#include "Shell.h"

#include <QDesktopServices>
#include <QDir>
#include <QString>
#include <QUrl>

#include <cstring>

extern "C" HINSTANCE ShellExecuteA(HWND, const char* verb, const char* file, const char*, const char*, int32_t) {
  if (verb == nullptr || std::strcmp(verb, "open") != 0) return SE_ERR_NOASSOC;
  if (file == nullptr || *file == '\0') return SE_ERR_FNF;
  const QString target = QString::fromLocal8Bit(file);
  // An absolute path is a local file; anything else must be a whole address with its scheme.
  const QUrl url = QDir::isAbsolutePath(target) ? QUrl::fromLocalFile(target) : QUrl(target, QUrl::StrictMode);
  if (!url.isValid() || url.scheme().isEmpty()) return SE_ERR_FNF;
  return QDesktopServices::openUrl(url) ? kShellExecuteDone : SE_ERR_NOASSOC;
}
