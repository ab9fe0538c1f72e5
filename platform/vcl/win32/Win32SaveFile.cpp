// TBackend::SaveFile on Windows (the stream's save, MemoryStream.h), and RemoveUnfinishedSave,
// which has nothing to do here. The name is opened as any program opens it, so the system
// alone decides which links may be followed, and what it opened decides what happens next:
// - a file is replaced whole or not at all: the bytes go to a new file in the folder the file
//   lies in (where a link led, as the system says for the open file), which then takes its name
//   with MoveFileExW, written through to the disk; a link that led there keeps pointing at it;
// - a character device (NUL, a console, a serial port) or a pipe gets the bytes written straight
//   into it, and stays what it is;
// - anything else, a folder, a file we may not write to, or a link to no file, is refused.
// Names are UTF-8 and handed to the system as UTF-16; the reasons are the system's own words.
#include "MemoryStream.h"
#include "WideText.h"
#include "Win32SaveFile.h"

#include <random>

namespace {

// The system's words for an error, without the line end and full stop it puts after them.
std::string SystemText(DWORD error) {
  wchar_t* text = nullptr;
  const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                     FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring words = n == 0 || text == nullptr ? std::wstring() : std::wstring(text, n);
  if (text != nullptr) LocalFree(text);
  while (!words.empty() && (words.back() == L'\r' || words.back() == L'\n' || words.back() == L' ' ||
                            words.back() == L'.'))
    words.pop_back();
  if (words.empty()) return "System error " + std::to_string(error);
  return Utf8FromWide(words);
}

// A handle closed on every path.
class THandle {
public:
  explicit THandle(HANDLE handle = INVALID_HANDLE_VALUE) : FHandle(handle) {}
  THandle(const THandle&) = delete;
  THandle& operator=(const THandle&) = delete;
  ~THandle() { Close(); }
  HANDLE Get() const { return FHandle; }
  bool Valid() const { return FHandle != INVALID_HANDLE_VALUE && FHandle != nullptr; }
  // Closes it now; 0 or the error CloseHandle gave.
  DWORD Close() {
    const bool valid = Valid();
    const HANDLE handle = FHandle;
    FHandle = INVALID_HANDLE_VALUE;
    return valid && !CloseHandle(handle) ? GetLastError() : 0;
  }

private:
  HANDLE FHandle;
};

// Writes all bytes; 0, or the error that stopped it.
DWORD WriteAll(HANDLE file, const uint8_t* bytes, size_t size) {
  while (size > 0) {
    const DWORD chunk = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!WriteFile(file, bytes, chunk, &written, nullptr)) return GetLastError();
    if (written == 0) return ERROR_WRITE_FAULT;
    bytes += written;
    size -= written;
  }
  return 0;
}

// Writes all bytes straight into a device or a pipe, a piece at a time, so that a reader that
// takes no piece for stallMilliseconds (INFINITE: never) ends it with ERROR_TIMEOUT. The handle
// is open for overlapped writes, which is what lets a wait have a limit; a device that does not
// write that way finishes each piece before WriteFile returns.
DWORD WriteStraightIn(HANDLE target, const uint8_t* bytes, size_t size, DWORD stallMilliseconds) {
  constexpr DWORD kPiece = 4096;  // the system's usual pipe buffer
  const THandle done(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!done.Valid()) return GetLastError();
  while (size > 0) {
    OVERLAPPED write{};
    write.hEvent = done.Get();
    const DWORD piece = size > kPiece ? kPiece : static_cast<DWORD>(size);
    bool stalled = false;
    if (!WriteFile(target, bytes, piece, nullptr, &write)) {
      if (GetLastError() != ERROR_IO_PENDING) return GetLastError();
      if (WaitForSingleObject(done.Get(), stallMilliseconds) == WAIT_TIMEOUT) {
        CancelIoEx(target, &write);
        stalled = true;
      }
    }
    DWORD written = 0;  // the write is over (done, failed or cancelled) once this returns
    if (!GetOverlappedResult(target, &write, &written, TRUE))
      return stalled && GetLastError() == ERROR_OPERATION_ABORTED ? ERROR_TIMEOUT : GetLastError();
    if (written == 0) return ERROR_WRITE_FAULT;
    bytes += written;
    size -= written;
  }
  return 0;
}

// The name in the long form "\\?\C:\..." that no length limit stops, for a full path; as it is for
// one already in that form.
std::wstring LongForm(const std::wstring& full) {
  if (full.rfind(L"\\\\?\\", 0) == 0 || full.rfind(L"\\\\.\\", 0) == 0) return full;
  if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

// The full path of a name as the system makes it (from the current folder); "" when it cannot.
std::wstring FullPath(const std::wstring& name) {
  std::wstring full(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetFullPathNameW(name.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (n == 0) return std::wstring();
    if (n < full.size()) {
      full.resize(n);
      return LongForm(full);
    }
    full.resize(n);
  }
}

// Where the open file lies, as the system reached it through any links; "" when it will not say.
std::wstring FinalPath(HANDLE file) {
  for (const DWORD volume : {VOLUME_NAME_DOS, VOLUME_NAME_GUID}) {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
      const DWORD n = GetFinalPathNameByHandleW(file, path.data(), static_cast<DWORD>(path.size()),
                                                FILE_NAME_NORMALIZED | volume);
      if (n == 0) break;
      if (n < path.size()) {
        path.resize(n);
        return LongForm(path);
      }
      path.resize(n);
    }
  }
  return std::wstring();
}

// Whether the folder lists the name though it opens to nothing: a link to no file.
bool Listed(const std::wstring& name) {
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW(name.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  return true;
}

// A short name in the folder that no file has yet, made and opened for writing only by us.
HANDLE CreateIn(const std::wstring& folder, std::wstring& temporary) {
  static const wchar_t kLetters[] = L"abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device seed;
  std::mt19937 pick(seed());
  std::uniform_int_distribution<size_t> letter(0, sizeof kLetters / sizeof kLetters[0] - 2);
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = folder + L"\\.whirlix-";
    for (int i = 0; i < 8; ++i) temporary += kLetters[letter(pick)];
    temporary += L".tmp";
    const HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return file;
  }
  SetLastError(ERROR_FILE_EXISTS);
  return INVALID_HANDLE_VALUE;
}

// Gives `path` (a full path in the long form) the bytes whole: a new file in its folder takes its
// name, replacing the file there when `replacing`, else only while no file or link has that name.
// 0, or the error that stopped it; nothing is left behind either way.
DWORD Replace(const std::wstring& path, bool replacing, const uint8_t* bytes, size_t size) {
  const size_t slash = path.find_last_of(L'\\');
  if (slash == std::wstring::npos || slash + 1 == path.size()) return ERROR_INVALID_NAME;
  std::wstring temporary;
  THandle file(CreateIn(path.substr(0, slash), temporary));
  if (!file.Valid()) return GetLastError();
  DWORD error = WriteAll(file.Get(), bytes, size);
  if (error == 0 && !FlushFileBuffers(file.Get())) error = GetLastError();
  if (const DWORD closed = file.Close(); error == 0) error = closed;
  const DWORD how = MOVEFILE_WRITE_THROUGH | (replacing ? MOVEFILE_REPLACE_EXISTING : 0);
  if (error == 0 && !MoveFileExW(temporary.c_str(), path.c_str(), how)) error = GetLastError();
  if (error != 0) DeleteFileW(temporary.c_str());
  return error;
}

}  // namespace

void SaveFileOnWindows(const std::string& fileName, const std::vector<uint8_t>& bytes, bool waitForReader) {
  std::wstring name;
  if (fileName.empty() || !WideFromUtf8(fileName, name, true)) throw EFCreateError(fileName, SystemText(ERROR_INVALID_NAME));
  // Opened for writing without truncating, which changes nothing in a file; a file another
  // program holds without sharing, or one we may not write to, is refused here with the reason.
  // No new file is made here. Overlapped, for the bytes a device or a pipe takes.
  THandle target(CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr));
  std::wstring path;  // the file replaced, or the new one
  bool replacing = false;
  if (!target.Valid()) {
    const DWORD error = GetLastError();
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
      throw EFCreateError(fileName, "It is a folder");
    if (error != ERROR_FILE_NOT_FOUND) throw EFCreateError(fileName, SystemText(error));
    // A new file, under a name no file or link has yet: a link to no file would make one
    // wherever it points, or be replaced itself.
    if (Listed(name)) throw EFCreateError(fileName, "It is a symbolic link to a file that does not exist");
    path = FullPath(name);
    if (path.empty()) throw EFCreateError(fileName, SystemText(GetLastError()));
  } else {
    const DWORD type = GetFileType(target.Get());
    if (type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE) {
      // A device or a pipe's reader may stop taking bytes; only a program that may wait for ever
      // waits for it, and the window never hangs on it.
      DWORD error = WriteStraightIn(target.Get(), bytes.data(), bytes.size(), waitForReader ? INFINITE : 10000);
      if (error == ERROR_TIMEOUT)
        throw EFCreateError(fileName, type == FILE_TYPE_PIPE ? "The program reading the pipe stopped taking the picture"
                                                             : "The device stopped taking the picture");
      if (const DWORD closed = target.Close(); error == 0) error = closed;
      if (error != 0) throw EFCreateError(fileName, SystemText(error));
      return;
    }
    if (type != FILE_TYPE_DISK) throw EFCreateError(fileName, "It is neither a file nor a pipe nor a character device");
    BY_HANDLE_FILE_INFORMATION opened;
    if (!GetFileInformationByHandle(target.Get(), &opened)) throw EFCreateError(fileName, SystemText(GetLastError()));
    if ((opened.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) throw EFCreateError(fileName, "It is a folder");
    // A read-only file is not replaced, though its folder would let us. Not every system refuses
    // to open one for writing (Wine run as root does not), so its attribute is looked at too.
    if ((opened.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) throw EFCreateError(fileName, SystemText(ERROR_ACCESS_DENIED));
    path = FinalPath(target.Get());
    if (path.empty()) {
      // Without the system's word on where it lies, only a name that is no link is replaced.
      const DWORD attributes = GetFileAttributesW(name.c_str());
      if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
        throw EFCreateError(fileName, "The system does not say where the link leads");
      path = FullPath(name);
      if (path.empty()) throw EFCreateError(fileName, SystemText(GetLastError()));
    }
    // Closed before it is replaced: a file open without delete sharing cannot be.
    if (const DWORD closed = target.Close(); closed != 0) throw EFCreateError(fileName, SystemText(closed));
    replacing = true;
  }
  if (const DWORD error = Replace(path, replacing, bytes.data(), bytes.size()); error != 0)
    throw EFCreateError(fileName, SystemText(error));
}

// A save leaves nothing to a signal here: the new file beside the target is removed on every
// failure, and a program that is ended meanwhile has no handler that could remove it.
void RemoveUnfinishedSave() {}
