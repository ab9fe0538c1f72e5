// IDDBtoDIB: a bitmap handle's pixels as a packed DIB of 4 or 8 bits in a new global memory block.
#include "ColorTable.h"
#include "DibReader.h"
#include "hrefgf32.h"

#include "Gdi.h"
#include "Memory.h"

#include <cstring>
#include <new>
#include <vector>

namespace {

// A device context of the screen for as long as it is needed.
class TScreenDC {
public:
  TScreenDC() : FDC(GetDC(0)) {}
  ~TScreenDC() {
    if (FDC != 0) ReleaseDC(0, FDC);
  }
  TScreenDC(const TScreenDC&) = delete;
  TScreenDC& operator=(const TScreenDC&) = delete;
  HDC Get() const { return FDC; }

private:
  HDC FDC;
};

// The bitmap's pixels, rows top-down, 0x00RRGGBB; empty when the handle is no bitmap.
std::vector<uint32_t> ReadPixels(HBITMAP bitmap, int32_t& width, int32_t& height) {
  TScreenDC dc;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  if (dc.Get() == 0 || GetDIBits(dc.Get(), bitmap, 0, 0, nullptr, &info, DIB_RGB_COLORS) == 0) return {};
  width = info.bmiHeader.biWidth;
  height = info.bmiHeader.biHeight < 0 ? -info.bmiHeader.biHeight : info.bmiHeader.biHeight;
  if (width < 1 || height < 1 || width > 65535 || height > 65535) return {};
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  if (GetDIBits(dc.Get(), bitmap, 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS) != height)
    return {};
  return pixels;
}

// The palette's colours when it has entries and no more than limit of them, else nothing.
std::vector<uint32_t> PaletteColors(HPALETTE palette, size_t limit) {
  if (palette == 0) return {};
  const UINT count = GetPaletteEntries(palette, 0, 0, nullptr);
  if (count == 0 || count > limit) return {};
  std::vector<PALETTEENTRY> entries(count);
  if (GetPaletteEntries(palette, 0, count, entries.data()) != count) return {};
  std::vector<uint32_t> colors;
  for (const PALETTEENTRY& e : entries)
    colors.push_back((static_cast<uint32_t>(e.peRed) << 16) | (static_cast<uint32_t>(e.peGreen) << 8) | e.peBlue);
  return colors;
}

HGLOBAL PackDib(const std::vector<uint32_t>& pixels, int32_t width, int32_t height, int32_t bits,
                TColorMapper& mapper) {
  const std::vector<uint32_t>& table = mapper.Table();
  const size_t stride = DibStride(width, bits);
  const uint64_t imageBytes = static_cast<uint64_t>(stride) * static_cast<uint64_t>(height);
  const uint64_t headerBytes = sizeof(BITMAPINFOHEADER) + 4 * table.size();
  if (imageBytes > 0x7FFFFFFFu - headerBytes) return 0;
  const HGLOBAL block = GlobalAlloc(GHND, static_cast<SIZE_T>(headerBytes + imageBytes));
  auto* data = static_cast<uint8_t*>(GlobalLock(block));
  if (data == nullptr) {
    GlobalFree(block);
    return 0;
  }
  BITMAPINFOHEADER h{};
  h.biSize = sizeof h;
  h.biWidth = width;
  h.biHeight = height;  // bottom-up, the usual order
  h.biPlanes = 1;
  h.biBitCount = static_cast<uint16_t>(bits);
  h.biCompression = BI_RGB;
  h.biSizeImage = static_cast<uint32_t>(imageBytes);
  h.biClrUsed = static_cast<uint32_t>(table.size());
  std::memcpy(data, &h, sizeof h);
  for (size_t i = 0; i < table.size(); ++i) {
    const RGBQUAD q{static_cast<uint8_t>(table[i]), static_cast<uint8_t>(table[i] >> 8),
                    static_cast<uint8_t>(table[i] >> 16), 0};
    std::memcpy(data + sizeof h + 4 * i, &q, sizeof q);
  }
  uint8_t* rows = data + headerBytes;
  uint32_t lastRgb = 0xFFFFFFFFu;
  uint8_t lastIndex = 0;
  for (int32_t y = 0; y < height; ++y) {
    const uint32_t* source = pixels.data() + static_cast<size_t>(y) * width;
    uint8_t* row = rows + static_cast<size_t>(height - 1 - y) * stride;
    for (int32_t x = 0; x < width; ++x) {
      const uint32_t rgb = source[x] & 0x00FFFFFFu;
      if (rgb != lastRgb) {
        lastRgb = rgb;
        lastIndex = mapper.Index(rgb);
      }
      if (bits == 8)
        row[x] = lastIndex;
      else
        row[x / 2] |= static_cast<uint8_t>((x % 2 == 0) ? lastIndex << 4 : lastIndex);
    }
  }
  GlobalUnlock(block);
  return block;
}

HGLOBAL DibFromBitmap(HBITMAP bitmap, HPALETTE palette, int32_t bits) {
  if (bits != 4 && bits != 8) return 0;
  int32_t width = 0;
  int32_t height = 0;
  const std::vector<uint32_t> pixels = ReadPixels(bitmap, width, height);
  if (pixels.empty()) return 0;
  const size_t limit = size_t{1} << bits;
  std::vector<uint32_t> table = PaletteColors(palette, limit);
  if (table.empty()) table = OwnColors(pixels.data(), pixels.size(), limit);
  if (table.empty()) table = MedianCutColors(pixels.data(), pixels.size(), limit);
  TColorMapper mapper(std::move(table));
  return PackDib(pixels, width, height, bits, mapper);
}

}  // namespace

uint32_t IDDBtoDIB(uint32_t bitmap, uint32_t palette, int32_t bits) {
  try {
    return DibFromBitmap(bitmap, palette, bits);
  } catch (...) {  // out of memory, mostly: the caller gets no block
    return 0;
  }
}
