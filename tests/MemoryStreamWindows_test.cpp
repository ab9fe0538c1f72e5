// TMemoryStream::SaveToFile on Windows, run under Wine: what the name turns out to be when it is
// opened decides what a save does. A device takes the bytes and stays a device, a pipe's reader
// gets them, a link keeps pointing at the file it names, which gets them; nothing is ever made
// under a device's name or left beside. (Links planted on the Unix side of Wine are
// e2e/windows/hostile_e2e.sh's, with the program itself.)
#include "MemoryStream.h"
#include "TempFolderWindows.h"
#include "WideText.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <set>
#include <string>
#include <thread>

namespace {

TMemoryStream StreamOf(const std::string& bytes) {
  TMemoryStream stream;
  stream.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
  return stream;
}

// "" when the save is done, else its message.
std::string SaveError(const TMemoryStream& stream, const std::string& name) {
  try {
    stream.SaveToFile(name);
  } catch (const EFCreateError& e) {
    return e.what();
  }
  return "";
}

// Bytes no two saves share by chance, longer than a pipe's buffer.
std::string Picture(size_t size) {
  std::string bytes = "GIF89a";
  for (size_t i = 0; bytes.size() < size; ++i) bytes += static_cast<char>((i * 131 + i / 251) & 0xFF);
  return bytes;
}

std::string ReadFileBytes(const std::wstring& path) {
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "(cannot open)";
  std::string bytes;
  char buffer[4096];
  DWORD n = 0;
  while (ReadFile(file, buffer, sizeof buffer, &n, nullptr) && n > 0) bytes.append(buffer, n);
  CloseHandle(file);
  return bytes;
}

class MemoryStreamTest : public testing::Test {
protected:
  TTempFolderWindows FFolder{L"whirlix-stream-", true};
};

// ---- devices ----

// Names the system takes for the null device: bare, in any case, with an extension (on the
// systems that still read a device name so), and in the device namespace. A save writes into the
// device, which swallows the bytes; no file of that name is made and nothing is left beside.
class DeviceNameTest : public MemoryStreamTest, public testing::WithParamInterface<const char*> {};

TEST_P(DeviceNameTest, TheDeviceTakesTheBytesAndNoFileIsMade) {
  const std::string name = GetParam();
  const HANDLE device = CreateFileW(WideFromUtf8(name).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
  const DWORD type = device == INVALID_HANDLE_VALUE ? FILE_TYPE_UNKNOWN : GetFileType(device);
  if (device != INVALID_HANDLE_VALUE) CloseHandle(device);
  if (type != FILE_TYPE_CHAR) GTEST_SKIP() << "this system does not take \"" << name << "\" for a device";

  EXPECT_EQ(SaveError(StreamOf(Picture(20000)), name), "");
  EXPECT_EQ(FFolder.Names(), std::set<std::wstring>{}) << "a file was made, or left beside the device";
}

INSTANTIATE_TEST_SUITE_P(NullDevice, DeviceNameTest,
                         testing::Values("NUL", "nul", "nul.gif", "Nul.tar.gz", "\\\\.\\NUL"));

// ---- pipes ----

// A named pipe of the test's own, whose reader (on a thread) either takes every byte until the
// writer closes it, or connects and takes nothing.
class TPipe {
public:
  explicit TPipe(bool reads) {
    static int count = 0;
    FName = L"\\\\.\\pipe\\whirlix-stream-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++count);
    FPipe = CreateNamedPipeW(FName.c_str(), PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr);
    FReader = std::thread([this, reads] {
      if (!ConnectNamedPipe(FPipe, nullptr) && GetLastError() != ERROR_PIPE_CONNECTED) return;
      if (!reads) {
        WaitForSingleObject(FDone, INFINITE);
        return;
      }
      char buffer[4096];
      DWORD n = 0;
      while (ReadFile(FPipe, buffer, sizeof buffer, &n, nullptr) && n > 0) FBytes.append(buffer, n);
    });
  }
  ~TPipe() {
    SetEvent(FDone);
    Finish();
    CloseHandle(FPipe);
    CloseHandle(FDone);
  }
  TPipe(const TPipe&) = delete;
  TPipe& operator=(const TPipe&) = delete;

  bool Made() const { return FPipe != INVALID_HANDLE_VALUE; }
  std::string Name() const { return Utf8FromWide(FName); }
  // What the reader took, once the writer has gone.
  const std::string& Bytes() {
    Finish();
    return FBytes;
  }

private:
  void Finish() {
    if (!FReader.joinable()) return;
    // A reader still waiting for a writer, as when the save never opened the pipe, is let go by
    // one that comes and goes at once.
    const HANDLE writer = CreateFileW(FName.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (writer != INVALID_HANDLE_VALUE) CloseHandle(writer);
    FReader.join();
  }

  std::wstring FName;
  HANDLE FPipe = INVALID_HANDLE_VALUE;
  HANDLE FDone = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::thread FReader;
  std::string FBytes;
};

TEST_F(MemoryStreamTest, APipesReaderGetsEveryByteInOrder) {
  TPipe pipe(true);
  ASSERT_TRUE(pipe.Made()) << GetLastError();
  const std::string picture = Picture(100000);  // many times the pipe's buffer
  EXPECT_EQ(SaveError(StreamOf(picture), pipe.Name()), "");
  EXPECT_TRUE(pipe.Bytes() == picture) << pipe.Bytes().size() << " bytes of " << picture.size() << " arrived";
  EXPECT_EQ(FFolder.Names(), std::set<std::wstring>{});
}

// A reader that takes nothing would hold the window for ever: the save gives up, and says why.
TEST_F(MemoryStreamTest, AReaderThatTakesNothingEndsTheSaveWithItsReason) {
  TPipe pipe(false);
  ASSERT_TRUE(pipe.Made()) << GetLastError();
  EXPECT_EQ(SaveError(StreamOf(Picture(1 << 20)), pipe.Name()),
            "Cannot create file \"" + pipe.Name() + "\". The program reading the pipe stopped taking the picture");
  EXPECT_EQ(FFolder.Names(), std::set<std::wstring>{});
}

// ---- links made on the Windows side ----

// A symbolic link made with the system's call, when the system makes one: without the right to
// (an ordinary user outside developer mode) it refuses, and Wine 8 answers yes and makes none.
bool MakeLink(const std::wstring& link, const std::wstring& target) {
  CreateSymbolicLinkW(link.c_str(), target.c_str(), SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW(link.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  return (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// A link keeps pointing at the file it names, and that file gets the picture whole; nothing is
// left beside the link or the file.
TEST_F(MemoryStreamTest, ALinkKeepsPointingAtItsFileWhichGetsTheBytes) {
  ASSERT_TRUE(CreateDirectoryW(FFolder.Path(L"elsewhere").c_str(), nullptr));
  const HANDLE old = CreateFileW(FFolder.Path(L"elsewhere\\snapshot.gif").c_str(), GENERIC_WRITE, 0, nullptr,
                                 CREATE_NEW, 0, nullptr);
  ASSERT_NE(old, INVALID_HANDLE_VALUE);
  CloseHandle(old);
  if (!MakeLink(FFolder.Path(L"test.gif"), FFolder.Path(L"elsewhere\\snapshot.gif")))
    GTEST_SKIP() << "this system made no symbolic link";

  const std::string picture = Picture(3000);
  ASSERT_EQ(SaveError(StreamOf(picture), "test.gif"), "");
  const DWORD link = GetFileAttributesW(FFolder.Path(L"test.gif").c_str());
  EXPECT_TRUE(link != INVALID_FILE_ATTRIBUTES && (link & FILE_ATTRIBUTE_REPARSE_POINT) != 0) << "the link was replaced";
  EXPECT_TRUE(ReadFileBytes(FFolder.Path(L"elsewhere\\snapshot.gif")) == picture) << "the file it names is not the picture";
  EXPECT_EQ(FFolder.Names(), (std::set<std::wstring>{L"elsewhere", L"test.gif"}));
  EXPECT_EQ(FFolder.Names(L"elsewhere"), std::set<std::wstring>{L"snapshot.gif"});
}

// A link to no file is refused: it would make a file wherever it points, or be replaced itself.
TEST_F(MemoryStreamTest, ALinkToNoFileIsRefusedAndStays) {
  if (!MakeLink(FFolder.Path(L"test.gif"), FFolder.Path(L"nothing.gif"))) GTEST_SKIP() << "this system made no symbolic link";
  EXPECT_EQ(SaveError(StreamOf(Picture(3000)), "test.gif"),
            "Cannot create file \"test.gif\". It is a symbolic link to a file that does not exist");
  EXPECT_EQ(FFolder.Names(), std::set<std::wstring>{L"test.gif"});
}

}  // namespace
