// The class library's memory stream: bytes in memory with a position, saved to a file in one piece.
// Saving replaces a file whole or not at all: the bytes go to a new file beside it, which then
// takes its name, so an interrupted save never leaves a half-written file.
#pragma once

#include "Controls.h"
#include "Errors.h"

#include <cstdint>
#include <string>
#include <vector>

// A file that could not be created or written; the message names it and says why.
class EFCreateError : public Exception {
public:
  EFCreateError(const std::string& fileName, const std::string& reason);
};

class TMemoryStream : public TObject {
public:
  // Writes count bytes at the position, growing the stream as needed, and moves the position on.
  // Gives the number of bytes written: count, or 0 for a count below 1 or a null buffer.
  int32_t Write(const void* buffer, int32_t count);
  int64_t Size() const { return static_cast<int64_t>(FBytes.size()); }
  int64_t Position() const { return FPosition; }
  // A position beyond the end is kept; the next write fills the gap with zeros.
  void SetPosition(int64_t position) { FPosition = position < 0 ? 0 : position; }
  const uint8_t* Memory() const { return FBytes.data(); }
  void Clear();

  // Writes all bytes to the file. The name is opened as any program opens it, so a link is
  // followed only where the system lets this user follow it, and never resolved by hand:
  // - a regular file (or a new name) is replaced whole or not at all, keeping the old file's
  //   permissions; a link that led to it keeps pointing at the new one;
  // - a pipe or a character device (a terminal, /dev/null) gets the bytes written straight into it;
  // - anything else, a folder, a file we may not write to, or a link to no file is refused.
  // EFCreateError when it cannot be done, and then a file is left as it was and nothing is left
  // beside it; the message gives the system's reason ("No space left on device", "File too
  // large" ...). On Windows the name is UTF-8, the new file takes the old one's place with
  // MoveFileExW, and the reason is the system's own words (FormatMessage).
  void SaveToFile(const std::string& fileName) const;
  // Whether a save into a pipe waits for a reader to come and to take every byte (a command-line
  // tool's way); by default a pipe that nobody reads, or whose reader stops taking bytes for some
  // seconds, fails the save instead, so that a window never hangs on it.
  void SetWaitForReader(bool wait) { FWaitForReader = wait; }

private:
  std::vector<uint8_t> FBytes;
  int64_t FPosition = 0;
  bool FWaitForReader = false;
};

// For a signal handler of a program that ends on the signal (async-signal-safe): removes the new
// file of a save that was about to take its target's name, so nothing is left beside the target.
// Elsewhere than on Linux, where a save leaves no such file to a signal, it does nothing.
void RemoveUnfinishedSave();
