// The system's clipboard, as the class library offers it: a picture put there for other programs
// to paste.
#pragma once

#include "Bitmap.h"

#include <string>

class TClipboard {
public:
  // Puts a copy of the picture there as an image; "" when it is there (or on its way, where the
  // platform answers later), else why not.
  std::string Assign(const TBitmap& picture);
};

TClipboard& Clipboard();
