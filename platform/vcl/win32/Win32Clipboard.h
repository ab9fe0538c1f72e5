// Pictures on the Windows clipboard (Backend.h's CopyToClipboard): the picture as a device-
// independent bitmap (CF_DIB: 24-bit rows from the bottom up, which every Windows program pastes)
// and as the registered format "PNG" (the imaging component's PNG encoder), both put there in one
// opening of the clipboard. Wine hands X the second as image/png and the first as image/bmp, and
// makes neither from the other, so both are always set.
#pragma once

#include "BitmapPixels.h"

#include <cstdint>
#include <string>
#include <vector>

// The registered clipboard format of the PNG bytes.
inline constexpr wchar_t kPngClipboardFormat[] = L"PNG";

// Puts the picture on the clipboard, owned by a hidden window of the call's own; "" when it is
// there, else why not (the clipboard held by another program, no memory for the picture...).
// Any thread; COM is started on it for the encoder when it has none.
std::string CopyPictureToClipboard(const TBitmapPixels& picture);

// The picture as CF_DIB holds it: the header, then the rows.
std::vector<uint8_t> PackedDib(const TBitmapPixels& picture);
// The picture as a PNG from the imaging component's encoder (8 bits a colour, no alpha); "" and
// the bytes, or why not. COM must be started on the calling thread.
std::string EncodePng(const TBitmapPixels& picture, std::vector<uint8_t>& png);
