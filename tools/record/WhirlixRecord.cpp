// whirlix-record: the spinning figure rendered without a window into an animated GIF, one picture
// per tick of the program and one frame per change of it, through the program's own GIF component
// and library. The same
// arguments give the same bytes: the engine's random source starts from the same state each run.
#include "FigureImage.h"
#include "FigureTicks.h"
#include "FigureRecording.h"
#include "GifRecorder.h"
#include "MemoryStream.h"
#include "PictureDots.h"
#include "QtImageFile.h"
#include "RecordOptions.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include <fcntl.h>
#include <malloc.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>

namespace {


constexpr char kProgram[] = "whirlix-record";
constexpr char kOutOfMemory[] = "not enough memory for the recording (a smaller --size or fewer ticks needs less)";

int Fail(int status, const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", kProgram, message.c_str());
  return status;
}

// A bar on the terminal that redraws itself only when what it shows changes.
class TProgressBar {
public:
  explicit TProgressBar(bool shown) : FShown(shown) {}
  ~TProgressBar() { Done(); }

  void Show(const char* what, int64_t done, int64_t total) {
    if (!FShown || total <= 0) return;
    const int filled = static_cast<int>(done * kWidth / total);
    const int percent = static_cast<int>(done * 100 / total);
    if (what == FWhat && percent == FPercent && filled == FFilled) return;
    FWhat = what;
    FPercent = percent;
    FFilled = filled;
    char bar[kWidth + 1];
    std::memset(bar, '#', static_cast<size_t>(filled));
    std::memset(bar + filled, '.', static_cast<size_t>(kWidth - filled));
    bar[kWidth] = '\0';
    std::fprintf(stderr, "\r%-9s [%s] %3d%%", what, bar, percent);
    std::fflush(stderr);
    FOpen = true;
  }
  void Done() {
    if (!FOpen) return;
    std::fputc('\n', stderr);
    FOpen = false;
  }

private:
  static constexpr int kWidth = 40;
  bool FShown;
  bool FOpen = false;
  const char* FWhat = nullptr;
  int FPercent = -1;
  int FFilled = -1;
};

// The frame list grows by tens of megabytes in blocks of some 100 KB, each written once as it is
// made: on 4 KB pages that is a page fault every 4 KB, which took a quarter of the run. The heap
// grows here in large steps instead, each given to the kernel's 2 MB pages as soon as it is there
// (where the kernel has them on request): a fifth of the faults, and a fifth less processor time.
class THeapOnHugePages {
public:
  THeapOnHugePages() {
    mallopt(M_MMAP_THRESHOLD, kStep / 2);  // a frame of a large picture from the heap as well
    mallopt(M_TOP_PAD, kStep);
    FAdvised = static_cast<char*>(sbrk(0));
  }
  // After every frame: the heap grown since, if it did, to huge pages.
  void Follow() {
    char* const end = static_cast<char*>(sbrk(0));
    if (end <= FAdvised) return;
    const auto pageSize = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    char* const start = reinterpret_cast<char*>(reinterpret_cast<uintptr_t>(FAdvised) & ~(pageSize - 1));
    madvise(start, static_cast<size_t>(end - start), MADV_HUGEPAGE);  // a hint: no harm when refused
    FAdvised = end;
  }

private:
  static constexpr int kStep = 32 << 20;
  char* FAdvised;
};

// Checks before any work that the output can be written: a pipe or a
// character device (written straight into at the end), a file we may write, or a new name in a
// folder that exists and may be written. Anything else is refused now, not after the rendering.
// Nothing is opened here that the opening could change: a pipe's reader would take the close
// for the end of the GIF.
std::string WritableFile(const std::string& path) {
  struct stat entry {};
  if (lstat(path.c_str(), &entry) == 0) {
    if (S_ISLNK(entry.st_mode) && stat(path.c_str(), &entry) != 0)
      return "'" + path + "' is a symbolic link to " + (errno == ENOENT ? std::string("a file that does not exist")
                                                                       : std::string(std::strerror(errno)));
    if (S_ISDIR(entry.st_mode)) return "'" + path + "' is a folder";
    if (S_ISFIFO(entry.st_mode) || S_ISCHR(entry.st_mode)) return "";
    if (!S_ISREG(entry.st_mode)) return "'" + path + "' is neither a file nor a pipe nor a character device";
    // A file is opened for writing without truncating, which changes nothing in it; a link the
    // system will not let us follow is refused here as at the end.
    const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return "cannot write '" + path + "': " + std::strerror(errno);
    ::close(fd);
    if (S_ISLNK(entry.st_mode)) return "";  // its own folder is checked when it is replaced
  }
  const QFileInfo file(QString::fromLocal8Bit(path));
  const QString folder = file.absolutePath();
  if (!QFileInfo(folder).isDir()) return "the folder of '" + path + "' does not exist";
  if (::access(folder.toLocal8Bit().constData(), W_OK | X_OK) != 0)
    return "cannot write '" + path + "': " + std::strerror(errno);
  return "";
}

// A signal that ends the recorder takes the new file of a save it interrupts along; the program
// then ends as the signal says.
void EndOnSignal(int signal) {
  RemoveUnfinishedSave();
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

std::string PrepareFolder(const std::string& path) {
  const QString folder = QString::fromLocal8Bit(path);
  if (!QDir().mkpath(folder)) return "cannot make the folder '" + path + "'";
  if (::access(path.c_str(), W_OK | X_OK) != 0) return "cannot write into '" + path + "': " + std::strerror(errno);
  return "";
}

bool WritePpm(const QImage& picture, const std::string& fileName) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(fileName.c_str(), "wb"), std::fclose);
  if (!file) return false;
  std::fprintf(file.get(), "P6\n%d %d\n255\n", picture.width(), picture.height());
  std::vector<uint8_t> line(static_cast<size_t>(picture.width()) * 3);
  for (int y = 0; y < picture.height(); ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
    for (int x = 0; x < picture.width(); ++x) {
      line[3 * x] = static_cast<uint8_t>(qRed(row[x]));
      line[3 * x + 1] = static_cast<uint8_t>(qGreen(row[x]));
      line[3 * x + 2] = static_cast<uint8_t>(qBlue(row[x]));
    }
    if (std::fwrite(line.data(), 1, line.size(), file.get()) != line.size()) return false;
  }
  return std::fflush(file.get()) == 0 && std::ferror(file.get()) == 0;
}

// One recording, whose GIF is given `room` bytes. "" when it was written; else why not, and
// moreRoom says whether the GIF failed only for want of room.
std::string RecordWithRoom(const TRecordOptions& options, const std::vector<TColorDot>& dots, int32_t room,
                           TProgressBar& bar, bool& moreRoom) {
  TFigureImage figure(options.Width, options.Height);
  figure.Engine().SetColorDots(dots);
  std::optional<TFigureTicks> ticks;
  if (options.Start) ticks.emplace(figure.Figure(), options.Inputs, *options.Start);
  else ticks.emplace(figure.Figure(), options.Inputs, options.View);

  std::unique_ptr<FILE, int (*)(FILE*)> trace(nullptr, std::fclose);
  if (!options.TraceFile.empty()) {
    trace.reset(std::fopen(options.TraceFile.c_str(), "w"));
    if (!trace) return "cannot write '" + options.TraceFile + "': " + std::strerror(errno);
  }

  // The frames are encoded on a thread of their own while the next are rendered; the bar follows
  // the encoding, the only thread that shows it until the recorder is done.
  std::string failure;
  THeapOnHugePages heap;
  TGifRecorder recorder(options.Width, options.Height, kRecordTickDelay, room);
  recorder.SetOptimize(options.Optimize);
  recorder.SetFramePerPicture(options.EveryTick);
  recorder.StartEncoding(options.Frames, [&bar](TObject*, int32_t percent) { bar.Show("Recording", percent, 100); });
  try {
    // An encoding that ended before its frames came has failed: no use rendering the rest.
    for (int32_t n = 0; n < options.Frames && failure.empty() && !recorder.EncodingEnded(); ++n) {
      ticks->Tick(n);  // a paused animation shows the same picture on every tick
      // The comment is read once the encoding has every frame: set with the first, it is there.
      if (n == 0 && options.CommentState) recorder.SetComment(FormatFigureState(figure.Engine().State()));
      const QImage& picture = figure.Picture();
      recorder.AddPicture(picture);
      heap.Follow();
      if (!options.DumpFolder.empty()) {
        char name[32];
        std::snprintf(name, sizeof name, "/frame-%05d.ppm", n);
        if (!WritePpm(picture, options.DumpFolder + name))
          failure = "cannot write '" + options.DumpFolder + name + "': " + std::strerror(errno);
      }
      if (trace) std::fprintf(trace.get(), "%s\n", ticks->TraceLine(n).c_str());
    }
    if (failure.empty() && trace && (std::fflush(trace.get()) != 0 || std::ferror(trace.get()) != 0))
      failure = "cannot write '" + options.TraceFile + "'";
    if (failure.empty()) {
      failure = recorder.FinishTo(options.Output);
      moreRoom = recorder.NeededMoreRoom();
    }
  } catch (const std::bad_alloc&) {
    failure = kOutOfMemory;
  } catch (const std::exception& e) {
    failure = e.what();
  }
  return failure;  // an encoding left waiting for frames ends with the recorder
}

int Record(const TRecordOptions& options, const std::vector<TColorDot>& dots) {
  TProgressBar bar(!options.Quiet && ::isatty(STDERR_FILENO) == 1);
  // The GIF is written into memory set aside before the encoding begins; one that does not fit is
  // recorded again with more room.
  const std::string failure = RecordWithGrowingRoom([&](int32_t room, bool& moreRoom) {
    return RecordWithRoom(options, dots, room, bar, moreRoom);
  });
  bar.Done();
  return failure.empty() ? 0 : Fail(1, failure);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const TParsedOptions parsed = ParseRecordOptions(args);
  if (!parsed.Options) return Fail(2, parsed.Error + " (try --help)");
  const TRecordOptions& options = *parsed.Options;
  if (options.Help) {
    std::fputs(RecordUsage(kProgram).c_str(), stdout);
    return 0;
  }
  if (options.Version) {
    std::printf("%s %s\n", kProgram, WHIRLIX_VERSION);
    return 0;
  }
  if (options.Output != "-")  // standard output, as it is
    if (const std::string why = WritableFile(options.Output); !why.empty()) return Fail(2, why);
  if (!options.TraceFile.empty())
    if (const std::string why = WritableFile(options.TraceFile); !why.empty()) return Fail(2, why);
  if (!options.DumpFolder.empty())
    if (const std::string why = PrepareFolder(options.DumpFolder); !why.empty()) return Fail(2, why);

  // No window is ever shown: the pictures are drawn in memory. The toolkit's notes about the
  // desktop session (no runtime folder and the like) mean nothing here and stay off stderr.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
      std::fprintf(stderr, "%s: %s\n", kProgram, message.toLocal8Bit().constData());
  });
  // A file-size limit makes a write fail with "File too large", said as any failure is, instead
  // of ending the program; so does a pipe's reader that goes away. Ctrl-C, a hang-up and SIGTERM
  // leave nothing beside the output.
  std::signal(SIGXFSZ, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP})
    if (std::signal(signal, EndOnSignal) == SIG_IGN) std::signal(signal, SIG_IGN);  // kept ignored (nohup)
  try {
    QGuiApplication app(argc, argv);
    std::vector<TColorDot> dots;
    if (!options.ImageFile.empty()) {
      const TImageFile image = ReadImageFileWithQt(options.ImageFile);
      if (!image.Error.empty()) return Fail(2, image.Error);
      dots = ColorDotsOf(image.Pixels);
    }
    return Record(options, dots);
  } catch (const std::bad_alloc&) {
    return Fail(1, kOutOfMemory);
  } catch (const std::exception& e) {
    return Fail(1, e.what());
  }
}
