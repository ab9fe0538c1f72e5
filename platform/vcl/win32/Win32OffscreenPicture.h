// The Windows backend's picture off screen (Backend.h's NewOffscreenPicture): a 32-bit top-down DIB
// section in a memory context of its own, drawn by the GDI canvas at the DPI of the ratio, as the
// window's drawing element draws (Win32Picture.cpp), so a figure recorded beside the window has
// the window's very pixels. No window and no message queue: made and drawn on any one thread.
#pragma once

#include "Backend.h"

#include <cstdint>
#include <memory>

// The DPI at which the window draws at this ratio of picture pixels to logical ones.
int DpiForRatio(double ratio);

std::unique_ptr<TOffscreenPicture> NewWin32OffscreenPicture(int32_t width, int32_t height, double ratio);
