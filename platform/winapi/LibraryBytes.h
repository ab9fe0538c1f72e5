// A library file's bytes, read whole, for the checks each platform makes of a library before its
// loader sees it (qt/LinuxLibraryFile.cpp, win32/Win32LibraryFile.cpp): a read is made only of
// bytes the file has, and every range is tested without overflow.
#pragma once

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

// Whether [offset, offset + length) lies within [0, size), without overflow.
inline bool Within(uint64_t size, uint64_t offset, uint64_t length) { return offset <= size && length <= size - offset; }

class TLibraryBytes {
protected:
  explicit TLibraryBytes(std::vector<uint8_t> bytes) : FBytes(std::move(bytes)) {}

  // A value at an offset that InFile has passed for its size.
  template <typename T>
  T At(uint64_t offset) const {
    T value;
    std::memcpy(&value, FBytes.data() + offset, sizeof value);
    return value;
  }
  bool InFile(uint64_t offset, uint64_t length) const { return Within(FBytes.size(), offset, length); }

  std::vector<uint8_t> FBytes;
};
