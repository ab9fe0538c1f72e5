// TMemoryStream::SaveToFile on Windows: the bytes go to a new file beside the target, which then
// takes the target's name with MoveFileExW (replacing it, written through to the disk), so the
// file is replaced whole or not at all. Names are UTF-8 and handed to the system as UTF-16.
#include "MemoryStream.h"
#include "WideText.h"

#include <windows.h>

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

// A name beside the target that no file has yet, made and opened for writing only by us.
HANDLE CreateBeside(const std::wstring& target, std::wstring& temporary) {
  static const wchar_t kLetters[] = L"abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device seed;
  std::mt19937 pick(seed());
  std::uniform_int_distribution<size_t> letter(0, sizeof kLetters / sizeof kLetters[0] - 2);
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = target + L".";
    for (int i = 0; i < 6; ++i) temporary += kLetters[letter(pick)];
    temporary += L".tmp";
    const HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return file;
  }
  SetLastError(ERROR_FILE_EXISTS);
  return INVALID_HANDLE_VALUE;
}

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

}  // namespace

void TMemoryStream::SaveToFile(const std::string& fileName) const {
  std::wstring target;
  if (fileName.empty() || !WideFromUtf8(fileName, target, true)) throw EFCreateError(fileName, SystemText(ERROR_INVALID_NAME));
  const DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    throw EFCreateError(fileName, "It is a folder");
  // A file we may not write to is not replaced either, though the folder would let us. A read-only
  // file gets the reason Windows gives for opening it to write; it is looked at here because not
  // every system the program runs on refuses that open (Wine run as root does not). Opening any
  // other file for writing, without truncating, changes nothing in it.
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0)
    throw EFCreateError(fileName, SystemText(ERROR_ACCESS_DENIED));
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    const HANDLE probe = CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe == INVALID_HANDLE_VALUE) throw EFCreateError(fileName, SystemText(GetLastError()));
    CloseHandle(probe);
  }

  std::wstring temporary;
  const HANDLE file = CreateBeside(target, temporary);
  if (file == INVALID_HANDLE_VALUE) throw EFCreateError(fileName, SystemText(GetLastError()));
  DWORD error = WriteAll(file, FBytes.data(), FBytes.size());
  if (error == 0 && !FlushFileBuffers(file)) error = GetLastError();
  if (!CloseHandle(file) && error == 0) error = GetLastError();
  if (error == 0 &&
      !MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    error = GetLastError();
  if (error != 0) {
    DeleteFileW(temporary.c_str());
    throw EFCreateError(fileName, SystemText(error));
  }
}
