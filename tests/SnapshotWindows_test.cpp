// The "*" snapshot on Windows, run under Wine: from a drawing surface like the window's (a 32-bit
// top-down DIB section), its rows taken into a TBitmap as the window hands them out, to a GIF
// file. Built twice from this file: into bin/ beside the real
// hrefgf32.dll (LIBRARY_BESIDE 1), and into bin/nolib/ with no library beside it (LIBRARY_BESIDE 0).
// Either way a library planted in the current folder, and on PATH, must never be loaded, and a
// snapshot that fails leaves the old file exactly as it was.
#include "Dialogs.h"
#include "GifBytes.h"
#include "Snapshot.h"
#include "WideText.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

std::wstring ProgramFolder() {
  wchar_t path[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path, n);
  return folder.substr(0, folder.find_last_of(L"\\/"));
}

// A fresh temporary folder made the current one for the test, and put first on PATH; emptied and
// removed afterwards.
class TScopedFolder {
public:
  TScopedFolder() {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    for (unsigned n = GetTickCount();; ++n) {
      FPath = std::wstring(temp) + L"whirlix-" + std::to_wstring(n);
      if (CreateDirectoryW(FPath.c_str(), nullptr)) break;
    }
    wchar_t old[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, old);
    FOld = old;
    SetCurrentDirectoryW(FPath.c_str());
    const char* path = std::getenv("PATH");
    FOldPath = path == nullptr ? "" : path;
    SetEnvironmentVariableA("PATH", (Narrow(FPath) + ";" + FOldPath).c_str());
  }
  ~TScopedFolder() {
    SetEnvironmentVariableA("PATH", FOldPath.c_str());
    SetCurrentDirectoryW(FOld.c_str());
    for (const std::string& name : Files()) {
      const std::wstring file = FPath + L"\\" + std::wstring(name.begin(), name.end());
      SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
      DeleteFileW(file.c_str());
      RemoveDirectoryW(file.c_str());
    }
    RemoveDirectoryW(FPath.c_str());
  }
  TScopedFolder(const TScopedFolder&) = delete;
  TScopedFolder& operator=(const TScopedFolder&) = delete;

  std::wstring Path(const std::string& name) const { return FPath + L"\\" + std::wstring(name.begin(), name.end()); }
  bool Exists(const std::string& name) const { return GetFileAttributesW(Path(name).c_str()) != INVALID_FILE_ATTRIBUTES; }
  std::string Read(const std::string& name) const {
    std::ifstream in(Path(name).c_str(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(Path(name).c_str(), std::ios::binary) << bytes;
  }
  // The names in the folder, folders included.
  std::set<std::string> Files() const {
    std::set<std::string> names;
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW((FPath + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
      const std::wstring name = found.cFileName;
      if (name != L"." && name != L"..") names.insert(Narrow(name));
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
  }
  // The library that leaves a mark when loaded, put here under the GIF library's name.
  bool PlantLibrary() const {
    const std::wstring planted = ProgramFolder() + L"\\" + PLANTED_FROM_PROGRAM;
    return CopyFileW(planted.c_str(), Path("hrefgf32.dll").c_str(), TRUE) != 0;
  }

private:
  static std::string Narrow(const std::wstring& wide) { return std::string(wide.begin(), wide.end()); }

  std::wstring FPath;
  std::wstring FOld;
  std::string FOldPath;
};

// A drawing surface as the window has one: a 32-bit top-down DIB section, drawn by setting pixels.
class TSurface {
public:
  TSurface(int width, int height) : FWidth(width), FHeight(height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    FHandle = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    FBits = static_cast<uint32_t*>(bits);
  }
  ~TSurface() { DeleteObject(FHandle); }
  TSurface(const TSurface&) = delete;
  TSurface& operator=(const TSurface&) = delete;

  // The section's rows, as the window's drawing surface hands its picture out (the top bytes too).
  TBitmapPixels Rows() const {
    return {FWidth, FHeight, std::vector<uint32_t>(FBits, FBits + static_cast<size_t>(FWidth) * FHeight)};
  }
  // 0x00RRGGBB; the unused top byte is set, as drawing may leave it.
  void Set(int x, int y, uint32_t rgb) { FBits[y * FWidth + x] = rgb | 0xAB000000u; }
  uint32_t Get(int x, int y) const { return FBits[y * FWidth + x] & 0x00FFFFFFu; }

private:
  int FWidth, FHeight;
  HBITMAP FHandle = nullptr;
  uint32_t* FBits = nullptr;
};

// A picture of a few colours in shapes that show rows swapped, mirrored or shifted.
void DrawFewColours(TSurface& surface, int width, int height) {
  const uint32_t colours[] = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0x808080, 0xFFFFFF};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) surface.Set(x, y, colours[(x / 5 + (y / 3) * 2 + (x > y ? 3 : 0)) % 7]);
}

class SnapshotTest : public testing::Test {
protected:
  void SetUp() override {
    FOldHandler = SetShowMessageHandler([this](const std::string& text) { FMessages.push_back(text); });
  }
  void TearDown() override { SetShowMessageHandler(FOldHandler); }

  TScopedFolder FFolder;
  std::vector<std::string> FMessages;

private:
  TShowMessageHandler FOldHandler;
};

// The planted library is a working one: loaded by its full path, it leaves its mark. Without this
// the cases below could pass with a library that never marks anything.
TEST_F(SnapshotTest, ThePlantedLibraryMarksTheFolderWhenLoaded) {
  ASSERT_TRUE(FFolder.PlantLibrary());
  const HMODULE module = LoadLibraryW(FFolder.Path("hrefgf32.dll").c_str());
  ASSERT_NE(module, nullptr);
  EXPECT_NE(GetProcAddress(module, "an_wtgifstreamdib"), nullptr);
  FreeLibrary(module);
  EXPECT_TRUE(FFolder.Exists("planted-library-ran"));
}

TEST_F(SnapshotTest, AnEmptyPictureIsRefusedWithItsMessage) {
  EXPECT_EQ(WriteGifSnapshot(TBitmap(), "test.gif"), "");
  EXPECT_EQ(FMessages, std::vector<std::string>{"Invalid Bitmap"});
  EXPECT_FALSE(FFolder.Exists("test.gif"));
}

#if LIBRARY_BESIDE

TDecodedGif DecodeFile(const TScopedFolder& folder, const std::string& name) {
  const std::string bytes = folder.Read(name);
  return DecodeGifBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

TEST_F(SnapshotTest, FileDecodesToThePicturePixelForPixel) {
  const int width = 97, height = 61;  // odd sizes: rows of the packed DIB are padded
  TSurface surface(width, height);
  DrawFewColours(surface, width, height);
  ASSERT_EQ(WriteGifSnapshot(TBitmap(surface.Rows()), "test.gif"), "");
  EXPECT_TRUE(FMessages.empty());
  const TDecodedGif gif = DecodeFile(FFolder, "test.gif");
  ASSERT_TRUE(gif.Ok) << gif.Error;
  EXPECT_EQ(gif.Signature, "GIF89a");
  EXPECT_EQ(gif.TrailingBytes, 0u);
  EXPECT_EQ(gif.Width, width);
  EXPECT_EQ(gif.Height, height);
  EXPECT_EQ(gif.ScreenColors.size(), 8u) << "seven colours, padded to a power of two";
  EXPECT_EQ(gif.ScreenColors.at(gif.Background), 0x000000u) << "black is the background colour";
  ASSERT_EQ(gif.Frames.size(), 1u);
  const TDecodedFrame& frame = gif.Frames[0];
  EXPECT_EQ(frame.Width, width);
  EXPECT_EQ(frame.Height, height);
  EXPECT_FALSE(frame.Interlaced);
  EXPECT_EQ(frame.Transparent, -1);
  EXPECT_EQ(frame.Disposal, 1) << "left in place";
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) ASSERT_EQ(frame.Rgb[static_cast<size_t>(y) * width + x], surface.Get(x, y)) << "at " << x << "," << y;
}

TEST_F(SnapshotTest, APictureOfManyColoursIsReducedNotRefused) {
  TSurface surface(120, 90);
  for (int y = 0; y < 90; ++y)
    for (int x = 0; x < 120; ++x)
      surface.Set(x, y, (uint32_t(x * 2) << 16) | (uint32_t(y * 2) << 8) | uint32_t((x * y) % 256));
  ASSERT_EQ(WriteGifSnapshot(TBitmap(surface.Rows()), "test.gif"), "");
  const TDecodedGif gif = DecodeFile(FFolder, "test.gif");
  ASSERT_TRUE(gif.Ok) << gif.Error;
  EXPECT_EQ(gif.ScreenColors.size(), 256u);
  ASSERT_EQ(gif.Frames.size(), 1u);
  long long total = 0;
  for (int y = 0; y < 90; ++y)
    for (int x = 0; x < 120; ++x) {
      const uint32_t got = gif.Frames[0].Rgb[static_cast<size_t>(y) * 120 + x], want = surface.Get(x, y);
      const int dr = int(got >> 16) - int(want >> 16);
      const int dg = int((got >> 8) & 0xFF) - int((want >> 8) & 0xFF);
      const int db = int(got & 0xFF) - int(want & 0xFF);
      total += dr * dr + dg * dg + db * db;
    }
  // As on Linux: 256 boxes of a 240 x 180 x 256 block cost about 306 however well they are placed.
  EXPECT_LT(total / (120 * 90), 380) << "mean squared distance of a pixel from its colour";
}

TEST_F(SnapshotTest, ReplacesAnOldFileWhole) {
  FFolder.Write("test.gif", std::string(100000, 'o'));
  TSurface surface(40, 30);
  DrawFewColours(surface, 40, 30);
  ASSERT_EQ(WriteGifSnapshot(TBitmap(surface.Rows()), "test.gif"), "");
  const std::string file = FFolder.Read("test.gif");
  EXPECT_EQ(file.substr(0, 6), "GIF89a");
  EXPECT_EQ(file.back(), ';');
  EXPECT_LT(file.size(), 100000u);
  EXPECT_EQ(FFolder.Files(), std::set<std::string>{"test.gif"}) << "nothing left beside it";
}

// The real library beside the program is the one used, never the one in the current folder or on PATH.
TEST_F(SnapshotTest, ALibraryPlantedInTheCurrentFolderIsNeverLoaded) {
  ASSERT_TRUE(FFolder.PlantLibrary());
  TSurface surface(40, 30);
  DrawFewColours(surface, 40, 30);
  ASSERT_EQ(WriteGifSnapshot(TBitmap(surface.Rows()), "test.gif"), "");
  EXPECT_FALSE(FFolder.Exists("planted-library-ran"));
  const TDecodedGif gif = DecodeFile(FFolder, "test.gif");
  EXPECT_TRUE(gif.Ok) << gif.Error << " (the planted library writes no GIF)";
}

// The system's words for an error in UTF-8, without the line end and full stop it puts after them.
std::string SystemWords(DWORD error) {
  wchar_t* text = nullptr;
  const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring words(text, n);
  LocalFree(text);
  while (!words.empty() && (words.back() == L'\r' || words.back() == L'\n' || words.back() == L'.')) words.pop_back();
  return Utf8FromWide(words);
}

// A save that cannot be done: the file stays as it was, and the reason is the system's. The old
// file is held open by another program that shares it with no one, as a viewer may hold it.
TEST_F(SnapshotTest, AFileThatCannotBeReplacedStaysAsItWas) {
  TSurface surface(40, 30);
  DrawFewColours(surface, 40, 30);
  FFolder.Write("test.gif", "previous snapshot");
  const HANDLE held = CreateFileW(FFolder.Path("test.gif").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  const std::string message = WriteGifSnapshot(TBitmap(surface.Rows()), "test.gif");
  CloseHandle(held);
  EXPECT_EQ(message.rfind("The GIF snapshot failed: Cannot create file \"test.gif\". ", 0), 0u) << message;
  EXPECT_NE(message.find("\n\"test.gif\" was not changed."), std::string::npos) << message;
  EXPECT_EQ(FFolder.Read("test.gif"), "previous snapshot");
  EXPECT_EQ(FFolder.Files(), std::set<std::string>{"test.gif"}) << "nothing left beside it";
  // Once the other program has let go, the next snapshot replaces it.
  ASSERT_EQ(WriteGifSnapshot(TBitmap(surface.Rows()), "test.gif"), "");
  EXPECT_EQ(FFolder.Read("test.gif").substr(0, 6), "GIF89a");
  FFolder.Write("test.gif", "previous snapshot");

  // A read-only file is not replaced either, though its folder would allow it; the reason is the
  // system's for a denied access.
  ASSERT_TRUE(SetFileAttributesW(FFolder.Path("test.gif").c_str(), FILE_ATTRIBUTE_READONLY));
  const std::string readOnly = WriteGifSnapshot(TBitmap(surface.Rows()), "test.gif");
  EXPECT_EQ(readOnly, "The GIF snapshot failed: Cannot create file \"test.gif\". " + SystemWords(ERROR_ACCESS_DENIED) +
                          ".\n\"test.gif\" was not changed.");
  EXPECT_EQ(FFolder.Read("test.gif"), "previous snapshot");
  EXPECT_EQ(FFolder.Files(), std::set<std::string>{"test.gif"}) << "nothing left beside it";
  SetFileAttributesW(FFolder.Path("test.gif").c_str(), FILE_ATTRIBUTE_NORMAL);

  ASSERT_TRUE(CreateDirectoryW(FFolder.Path("folder.gif").c_str(), nullptr));
  EXPECT_EQ(WriteGifSnapshot(TBitmap(surface.Rows()), "folder.gif"),
            "The GIF snapshot failed: Cannot create file \"folder.gif\". It is a folder.\n\"folder.gif\" was not "
            "changed.");
}

// The current folder lies deeper than the 260 characters of the system's old path limit: nothing
// of ours stops at it, and the snapshot is written there. (Windows itself lets a program past the
// limit only when its manifest says longPathAware, which the manifest tests read.)
TEST_F(SnapshotTest, ASnapshotIsWrittenInAFolderDeeperThanTheOldPathLimit) {
  const std::wstring segment(60, L'd');
  std::wstring deep = FFolder.Path("");
  deep.pop_back();
  std::vector<std::wstring> made;
  while (deep.size() <= 300) {
    deep += L"\\" + segment;
    ASSERT_TRUE(CreateDirectoryW((L"\\\\?\\" + deep).c_str(), nullptr)) << GetLastError();
    made.push_back(deep);
  }
  wchar_t old[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, old);
  ASSERT_TRUE(SetCurrentDirectoryW((L"\\\\?\\" + deep).c_str())) << "error " << GetLastError();
  TSurface surface(40, 30);
  DrawFewColours(surface, 40, 30);
  const std::string message = WriteGifSnapshot(TBitmap(surface.Rows()), "test.gif");
  SetCurrentDirectoryW(old);
  EXPECT_EQ(message, "");
  const std::wstring written = L"\\\\?\\" + deep + L"\\test.gif";
  EXPECT_NE(GetFileAttributesW(written.c_str()), INVALID_FILE_ATTRIBUTES) << "no test.gif in the deep folder";
  DeleteFileW(written.c_str());
  for (auto it = made.rbegin(); it != made.rend(); ++it) RemoveDirectoryW((L"\\\\?\\" + *it).c_str());
}

#else

TEST_F(SnapshotTest, WithoutTheLibraryTheOldFileStaysAndTheReasonIsGiven) {
  ASSERT_EQ(GetFileAttributesW((ProgramFolder() + L"\\hrefgf32.dll").c_str()), INVALID_FILE_ATTRIBUTES)
      << "this test needs the library absent";
  TSurface surface(40, 30);
  DrawFewColours(surface, 40, 30);
  FFolder.Write("test.gif", "previous snapshot");
  EXPECT_EQ(WriteGifSnapshot(TBitmap(surface.Rows()), "test.gif"),
            "The GIF snapshot failed: the GIF library \"hrefgf32.dll\" could not be loaded from the program's "
            "folder.\n\"test.gif\" was not changed.");
  EXPECT_EQ(FFolder.Read("test.gif"), "previous snapshot");
  EXPECT_TRUE(FMessages.empty()) << "the caller shows the message, once";
}

// The current folder and PATH hold a library under the missing one's name: it must not stand in.
TEST_F(SnapshotTest, ALibraryPlantedInTheCurrentFolderDoesNotStandInForTheMissingOne) {
  ASSERT_TRUE(FFolder.PlantLibrary());
  TSurface surface(40, 30);
  DrawFewColours(surface, 40, 30);
  FFolder.Write("test.gif", "previous snapshot");
  EXPECT_NE(WriteGifSnapshot(TBitmap(surface.Rows()), "test.gif"), "");
  EXPECT_FALSE(FFolder.Exists("planted-library-ran"));
  EXPECT_EQ(FFolder.Read("test.gif"), "previous snapshot");
}

#endif

}  // namespace
