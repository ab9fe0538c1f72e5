// The window's "*" command: the picture as a one-frame GIF in a file.
// The file is replaced whole or not at all: on any failure it is left exactly as it was, and the
// caller is told why in words fit for the user.
#pragma once

#include "Bitmap.h"

#include <string>

// Encodes the picture (8 bits a pixel, black as the background colour, no transparency, no
// interlace, no comment) and saves it as fileName. Gives "" when the file was written, and also
// when the picture was empty, for which "Invalid Bitmap" has been shown already; otherwise the
// message to show, which says that the snapshot failed, why, and that the file was not changed.
// The picture (the drawing surface's, for one) is copied, and stays the caller's.
std::string WriteGifSnapshot(const TBitmap& picture, const std::string& fileName);
