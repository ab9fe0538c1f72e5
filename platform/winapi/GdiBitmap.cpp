// Device-dependent bitmaps: the pixels behind a bitmap handle, read out as device-independent rows.
#include "GdiObjects.h"

#include <cstring>

namespace {

constexpr int32_t kMaxSide = 32767;

}  // namespace

extern "C" HBITMAP CreateBitmap(int32_t width, int32_t height, UINT planes, UINT bitCount, const void* bits) {
  if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide || planes != 1 || bitCount != 32) return 0;
  TBitmapObject object;
  object.Width = width;
  object.Height = height;
  object.Pixels.assign(static_cast<size_t>(width) * height, 0);
  if (bits != nullptr) {
    const auto* source = static_cast<const uint32_t*>(bits);
    for (size_t i = 0; i < object.Pixels.size(); ++i) object.Pixels[i] = source[i] & 0x00FFFFFFu;
  }
  return GdiObjects().Add(std::move(object));
}

extern "C" int32_t GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info,
                             UINT usage) {
  if (dc == 0 || info == nullptr || usage != DIB_RGB_COLORS) return 0;
  BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biSize < sizeof(BITMAPINFOHEADER)) return 0;
  return GdiObjects().With(bitmap, int32_t{0}, [&](TGdiObject& object) -> int32_t {
    auto* b = std::get_if<TBitmapObject>(&object);
    if (b == nullptr) return 0;
    if (bits == nullptr) {
      if (h.biBitCount != 0) return 0;
      h.biWidth = b->Width;
      h.biHeight = b->Height;
      h.biPlanes = 1;
      h.biBitCount = 32;
      h.biCompression = BI_RGB;
      h.biSizeImage = static_cast<uint32_t>(b->Width) * 4u * static_cast<uint32_t>(b->Height);
      h.biClrUsed = 0;
      h.biClrImportant = 0;
      return b->Height;
    }
    const bool topDown = h.biHeight < 0;
    const int64_t height = topDown ? -static_cast<int64_t>(h.biHeight) : h.biHeight;
    if (h.biBitCount != 32 || h.biCompression != BI_RGB || h.biWidth != b->Width || height != b->Height ||
        start >= static_cast<UINT>(b->Height))
      return 0;
    const UINT n = lines < b->Height - start ? lines : b->Height - start;
    auto* out = static_cast<uint32_t*>(bits);
    for (UINT i = 0; i < n; ++i) {
      const UINT scan = start + i;  // the DIB's own row order
      const int32_t row = topDown ? static_cast<int32_t>(scan) : b->Height - 1 - static_cast<int32_t>(scan);
      std::memcpy(out + static_cast<size_t>(i) * b->Width, b->Pixels.data() + static_cast<size_t>(row) * b->Width,
                  static_cast<size_t>(b->Width) * 4);
    }
    return static_cast<int32_t>(n);
  });
}
