// An image file read by Qt's image reader (with the plug-ins the system has, WebP and TIFF among
// Debian's): its pixels as a picture of ours, or why not, in words that name the file. A header
// that claims more pixels than kMaxImagePixels is refused before any of them is decoded, so a
// small file that says it is huge costs neither time nor memory.
#pragma once

#include "BitmapPixels.h"

#include <cstdint>
#include <string>

inline constexpr int64_t kMaxImagePixels = 100000000;

struct TImageFile {
  TBitmapPixels Pixels;  // null when the file could not be read
  std::string Error;     // "" when it was
};

TImageFile ReadImageFileWithQt(const std::string& path);
