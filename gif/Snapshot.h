// The window's "*" command: the picture as a one-frame GIF in a file.
// The file is replaced whole or not at all: on any failure it is left exactly as it was, and the
// caller is told why in words fit for the user.
#pragma once

#ifdef _WIN32
#include "WinTypes.h"
#else
#include <QImage>
#endif

#include <string>

// Encodes the picture (8 bits a pixel, black as the background colour, no transparency, no
// interlace, no comment) and saves it as fileName. Gives "" when the file was written, and also
// when the picture was empty, for which "Invalid Bitmap" has been shown already; otherwise the
// message to show, which says that the snapshot failed, why, and that the file was not changed.
#ifdef _WIN32
// The picture is the window's drawing surface, a 32-bit top-down DIB section; it is copied, and
// stays the caller's.
std::string WriteGifSnapshot(HBITMAP picture, const std::string& fileName);
#else
std::string WriteGifSnapshot(const QImage& picture, const std::string& fileName);
#endif
