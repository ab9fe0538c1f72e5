// For the Windows tests: a fresh folder under the system's temporary folder, made the current one
// for the scope where asked, and emptied and removed at its end (a link inside is removed itself,
// never what it names).
#pragma once

#include <windows.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

class TTempFolderWindows {
public:
  explicit TTempFolderWindows(const std::wstring& prefix, bool current = false) : FCurrent(current) {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    for (unsigned n = GetTickCount() ^ GetCurrentProcessId();; ++n) {
      FPath = std::wstring(temp) + prefix + std::to_wstring(n);
      if (CreateDirectoryW(FPath.c_str(), nullptr)) break;
    }
    if (!FCurrent) return;
    wchar_t old[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, old);
    FOld = old;
    SetCurrentDirectoryW(FPath.c_str());
  }
  ~TTempFolderWindows() {
    if (FCurrent) SetCurrentDirectoryW(FOld.c_str());
    Empty(FPath);
    RemoveDirectoryW(FPath.c_str());
  }
  TTempFolderWindows(const TTempFolderWindows&) = delete;
  TTempFolderWindows& operator=(const TTempFolderWindows&) = delete;

  const std::wstring& Folder() const { return FPath; }
  std::wstring Path(const std::wstring& name) const { return FPath + L"\\" + name; }
  // Writes a file of these bytes; its path.
  template <typename TByteList>
  std::wstring Write(const std::wstring& name, const TByteList& bytes) const {
    std::ofstream file(Path(name).c_str(), std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return Path(name);
  }
  std::wstring MakeFolder(const std::wstring& name) const {
    CreateDirectoryW(Path(name).c_str(), nullptr);
    return Path(name);
  }
  // The names in a folder of it ("" for itself), folders and links included.
  std::set<std::wstring> Names(const std::wstring& folder = L"") const {
    std::set<std::wstring> names;
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(((folder.empty() ? FPath : Path(folder)) + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
      const std::wstring name = found.cFileName;
      if (name != L"." && name != L"..") names.insert(name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
  }

private:
  static void Empty(const std::wstring& folder) {
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
      const std::wstring name = found.cFileName, path = folder + L"\\" + name;
      if (name == L"." || name == L"..") continue;
      const bool link = (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
      if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        if (!link) Empty(path);
        RemoveDirectoryW(path.c_str());
      } else {
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(path.c_str());
      }
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }

  bool FCurrent;
  std::wstring FPath;
  std::wstring FOld;
};
