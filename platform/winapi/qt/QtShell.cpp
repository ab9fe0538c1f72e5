#include "Shell.h"

#include <QDesktopServices>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QUrl>

#include <cstring>

namespace {

// Where the desktop platform cannot open addresses itself (a virtual or headless display), the
// desktop's opener is started directly, with the address as its one argument.
bool OpenWithDesktopOpener(const QUrl& url) {
  const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  if (opener.isEmpty()) return false;
  return QProcess::startDetached(opener, {url.toString(QUrl::FullyEncoded)});
}

}  // namespace

extern "C" HINSTANCE ShellExecuteA(HWND, const char* verb, const char* file, const char*, const char*, int32_t) {
  if (verb == nullptr || std::strcmp(verb, "open") != 0) return SE_ERR_NOASSOC;
  if (file == nullptr || *file == '\0') return SE_ERR_FNF;
  const QString target = QString::fromLocal8Bit(file);
  // An absolute path is a local file; anything else must be a whole address with its scheme.
  const QUrl url = QDir::isAbsolutePath(target) ? QUrl::fromLocalFile(target) : QUrl(target, QUrl::StrictMode);
  if (!url.isValid() || url.scheme().isEmpty()) return SE_ERR_FNF;
  if (QDesktopServices::openUrl(url) || OpenWithDesktopOpener(url)) return kShellExecuteDone;
  return SE_ERR_NOASSOC;
}
