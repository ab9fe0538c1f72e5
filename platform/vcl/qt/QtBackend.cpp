// The Linux backend's application, message loop, boxes, colours, clock, text and clipboard over
// Qt; files are saved with POSIX calls (LinuxSaveFile.cpp), pictures off screen are our own pixels.
#include "LinuxSaveFile.h"
#include "PixelPicture.h"
#include "QtWidgets.h"
#include "Timer.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPainter>
#include <QPalette>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <utility>

namespace {

class TQtApplication : public QApplication {
public:
  TQtApplication(int& argc, char** argv) : QApplication(argc, argv) {}
  // Errors that no handler caught are the application's.
  bool notify(QObject* receiver, QEvent* event) override {
    try {
      return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
      Application().HandleException(error);
      return false;
    }
  }
};

// The timer's clock over Qt's precise timer, in the thread's event loop.
class TQtClock : public TTimerClock {
public:
  explicit TQtClock(std::function<void()> onTick) : TTimerClock(std::move(onTick)) {
    FTimer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&FTimer, &QTimer::timeout, [this] { Tick(); });
  }
  void Start(uint32_t ms) override { FTimer.start(static_cast<int>(ms)); }
  void Stop() override { FTimer.stop(); }

private:
  QTimer FTimer;
};

TColor FromQColor(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }

class TQtBackend : public TBackend {
public:
  void StartApplication(int& argc, char** argv) override { FApplication = std::make_unique<TQtApplication>(argc, argv); }
  void EndApplication() override { FApplication.reset(); }
  // Not the display name, which Qt would append to every window's title: a window's title is its
  // caption alone.
  void SetApplicationName(const std::string& title) override {
    QApplication::setApplicationName(QString::fromStdString(title));
  }
  int RunMessageLoop() override { return QApplication::exec(); }
  void ProcessMessages() override { QCoreApplication::processEvents(QEventLoop::AllEvents); }
  // The executable's own path, whatever the current folder.
  std::string ProgramFile() override { return QCoreApplication::applicationFilePath().toStdString(); }

  std::unique_ptr<TWindowBackend> NewWindow(TWindowEvents& events) override {
    return std::make_unique<TQtWindow>(events);
  }

  // Qt's box, owned by the active window.
  void ShowMessageBox(const std::string& title, const std::string& text) override {
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(title.empty() ? QApplication::applicationDisplayName() : QString::fromStdString(title));
    box.setText(QString::fromStdString(text));
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
  }

  // The scheme's colour, with the plain light scheme when no GUI runs.
  TColor SystemColor(int index) override {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return PlainSchemeColor(index);
    const QPalette palette = QGuiApplication::palette();
    switch (index) {
      case 8: return FromQColor(palette.color(QPalette::WindowText));
      case 13: return FromQColor(palette.color(QPalette::Highlight));
      case 15: return FromQColor(palette.color(QPalette::Window));
      case 26: return FromQColor(palette.color(QPalette::Link));
      default: return clBlack;
    }
  }

  std::unique_ptr<TTimerClock> NewTimerClock(std::function<void()> onTick) override {
    return std::make_unique<TQtClock>(std::move(onTick));
  }

  // Qt's text engine in the platform's default sans face ("MS Sans Serif" where installed), not
  // antialiased: every pixel it touches is ink.
  TTextMask RenderText(std::string_view text, int32_t pixels) override {
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(std::max(1, pixels));
    font.setStyleStrategy(QFont::NoAntialias);
    const QFontMetrics metrics(font);
    QString str;
    for (const char c : text) str += QChar(static_cast<unsigned char>(c));
    QImage cell(std::max(1, metrics.horizontalAdvance(str)), metrics.height(), QImage::Format_ARGB32);
    cell.fill(qRgba(0, 0, 0, 0));
    {
      QPainter painter(&cell);
      painter.setFont(font);
      painter.setPen(Qt::black);
      painter.drawText(0, metrics.ascent(), str);
    }
    TTextMask mask{cell.width(), cell.height(), std::vector<uint8_t>(static_cast<size_t>(cell.width()) * cell.height())};
    for (int y = 0; y < cell.height(); ++y) {
      const QRgb* row = reinterpret_cast<const QRgb*>(cell.constScanLine(y));
      for (int x = 0; x < cell.width(); ++x) mask.Ink[static_cast<size_t>(y) * cell.width() + x] = qAlpha(row[x]) != 0;
    }
    return mask;
  }

  void SaveFile(const std::string& fileName, const std::vector<uint8_t>& bytes, bool waitForReader) override {
    SaveFileOnLinux(fileName, bytes, waitForReader);
  }

  std::unique_ptr<TOffscreenPicture> NewOffscreenPicture(int32_t width, int32_t height, double ratio) override {
    return NewPixelOffscreenPicture(width, height, ratio);
  }

  // The system's clipboard offers it as image/png (and the other image types Qt converts to); it
  // holds a copy, so the picture may change at once.
  std::string CopyToClipboard(const TBitmapPixels& picture) override {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr) return "there is no clipboard";
    clipboard->setImage(picture.copy(), QClipboard::Clipboard);
    return "";
  }

private:
  std::unique_ptr<TQtApplication> FApplication;
};

}  // namespace

TBackend& PlatformBackend() {
  static TQtBackend backend;
  return backend;
}
