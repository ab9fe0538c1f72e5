// Bitmap handles of the winapi stand-in (Linux and the page), which share the picture's pixels
// where the picture's type shares them (Linux) and copy them elsewhere.
#include "Bitmap.h"

#include "ImageBitmap.h"

HBITMAP NewBitmapHandle(const TBitmapPixels& picture) { return CreateImageBitmap(AsBitmapPixels(picture)); }

void DeleteBitmapHandle(HBITMAP handle) { DeleteObject(handle); }
