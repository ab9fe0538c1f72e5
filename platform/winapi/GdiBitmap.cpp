// Device-dependent bitmaps: the pixels behind a bitmap handle, read out as device-independent rows.
#include "GdiObjects.h"
#include "ImageBitmap.h"

#include <cstring>
#include <utility>

namespace {

// With both sides at this limit the pixels take 32767 * 32767 * 4 = 4294705156 bytes, which still
// fits the 32-bit biSizeImage.
constexpr int32_t kMaxSide = 32767;

bool SideFits(int32_t side) { return side >= 1 && side <= kMaxSide; }

}  // namespace

HBITMAP CreateImageBitmap(const TBitmapPixels& picture) {
  if (!SideFits(BitmapPixelsWidth(picture)) || !SideFits(BitmapPixelsHeight(picture))) return 0;
  return GdiObjects().Add(TBitmapObject{picture});
}

extern "C" HBITMAP CreateBitmap(int32_t width, int32_t height, UINT planes, UINT bitCount, const void* bits) {
  if (!SideFits(width) || !SideFits(height) || planes != 1 || bitCount != 32) return 0;
  TBitmapPixels pixels = NewBitmapPixels(width, height);
  // No pixels were obtained, so no handle is made.
  if (BitmapPixelsNull(pixels)) return 0;
  // The caller's rows lie end to end without padding. The target row is asked for by number each
  // time, so nothing here depends on how the picture spaces its rows.
  const size_t rowBytes = static_cast<size_t>(width) * 4;
  for (int32_t y = 0; y < height; ++y) {
    if (bits != nullptr)
      std::memcpy(BitmapPixelsRow(pixels, y), static_cast<const uint8_t*>(bits) + rowBytes * y, rowBytes);
    else
      std::memset(BitmapPixelsRow(pixels, y), 0, rowBytes);
  }
  return GdiObjects().Add(TBitmapObject{std::move(pixels)});
}

extern "C" int32_t GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info,
                             UINT usage) {
  // The context only has to be nonzero; it is not looked up, because the result does not depend on
  // the display.
  if (dc == 0 || info == nullptr || usage != DIB_RGB_COLORS) return 0;
  BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biSize < sizeof(BITMAPINFOHEADER)) return 0;
  // The whole read runs under the table's lock, so DeleteObject on another thread cannot free the
  // pixels midway. Code in here must not call GdiObjects() methods again, or it would deadlock.
  return GdiObjects().With(bitmap, int32_t{0}, [&](TGdiObject& object) -> int32_t {
    auto* b = std::get_if<TBitmapObject>(&object);
    // The handle may belong to a palette, which has no rows to read.
    if (b == nullptr) return 0;
    const int32_t width = BitmapPixelsWidth(b->Pixels);
    const int32_t height = BitmapPixelsHeight(b->Pixels);
    if (bits == nullptr) {
      if (h.biBitCount != 0) return 0;
      h.biWidth = width;
      h.biHeight = height;
      h.biPlanes = 1;
      h.biBitCount = 32;
      h.biCompression = BI_RGB;
      h.biSizeImage = static_cast<uint32_t>(width) * 4u * static_cast<uint32_t>(height);
      h.biClrUsed = 0;
      h.biClrImportant = 0;
      return height;
    }
    const bool topDown = h.biHeight < 0;
    // Widened before negating, because the lowest 32-bit value has no positive counterpart.
    const int64_t asked = topDown ? -static_cast<int64_t>(h.biHeight) : h.biHeight;
    if (h.biBitCount != 32 || h.biCompression != BI_RGB || h.biWidth != width || asked != height ||
        start >= static_cast<UINT>(height))
      return 0;
    const UINT n = lines < height - start ? lines : height - start;
    auto* out = static_cast<uint32_t*>(bits);
    for (UINT i = 0; i < n; ++i) {
      const UINT scan = start + i;  // the DIB's own row order
      // Stored rows run top-down, so a bottom-up request is mirrored: with height 3, scan 0 reads
      // row 2 and scan 2 reads row 0.
      const int32_t row = topDown ? static_cast<int32_t>(scan) : height - 1 - static_cast<int32_t>(scan);
      std::memcpy(out + static_cast<size_t>(i) * width, BitmapPixelsRow(std::as_const(b->Pixels), row), static_cast<size_t>(width) * 4);
    }
    return static_cast<int32_t>(n);
  });
}
