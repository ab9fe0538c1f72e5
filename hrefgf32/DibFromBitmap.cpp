// IDDBtoDIB: a bitmap handle's pixels as a packed DIB of 4 or 8 bits in a new global memory block.
// The bitmap is read a strip of rows at a time, so a picture of few colours is indexed in one pass
// without a second full copy of its pixels. Nothing is taken in proportion to the picture before
// its packed block is known to be describable at all, and no store is larger than what it holds.
#include "ColorTable.h"
#include "DibReader.h"
#include "hrefgf32.h"

#include "Gdi.h"
#include "Memory.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace hrefgf {
namespace {

constexpr int32_t kStripRows = 16;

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

// The bitmap's rows, top-down, 0x00RRGGBB, as many at a time as asked.
class TBitmapRows {
public:
  explicit TBitmapRows(HBITMAP bitmap) : FBitmap(bitmap) {
    FInfo.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    if (FDC.Get() == 0 || GetDIBits(FDC.Get(), bitmap, 0, 0, nullptr, &FInfo, DIB_RGB_COLORS) == 0) return;
    FWidth = FInfo.bmiHeader.biWidth;
    FHeight = FInfo.bmiHeader.biHeight < 0 ? -FInfo.bmiHeader.biHeight : FInfo.bmiHeader.biHeight;
    // Asked for bottom-up: where the rows' numbers start is then the same on every system (for a
    // top-down request Windows counts them from the bottom, our Linux layer from the top).
    FInfo.bmiHeader.biHeight = FHeight;
    FInfo.bmiHeader.biBitCount = 32;
    FInfo.bmiHeader.biCompression = BI_RGB;
  }
  bool Valid() const { return FWidth >= 1 && FHeight >= 1 && FWidth <= 65535 && FHeight <= 65535; }
  int32_t Width() const { return FWidth; }
  int32_t Height() const { return FHeight; }
  // Rows first.. first + rows - 1 (from the top) into pixels, top-down; false when the bitmap would
  // not give them. They come bottom-up, numbered from the bottom, and are turned round in place.
  bool Read(int32_t first, int32_t rows, uint32_t* pixels) {
    const auto start = static_cast<UINT>(FHeight - first - rows);
    if (GetDIBits(FDC.Get(), FBitmap, start, static_cast<UINT>(rows), pixels, &FInfo, DIB_RGB_COLORS) != rows)
      return false;
    const auto width = static_cast<size_t>(FWidth);
    for (int32_t top = 0, bottom = rows - 1; top < bottom; ++top, --bottom)
      std::swap_ranges(pixels + top * width, pixels + (top + 1) * width, pixels + bottom * width);
    return true;
  }

private:
  TScreenDC FDC;
  HBITMAP FBitmap;
  BITMAPINFO FInfo{};
  int32_t FWidth = 0;
  int32_t FHeight = 0;
};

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

// Room for the pixels of a strip: no more rows than the picture has (a picture of one long row
// needs one row, not a strip's worth), and not cleared, as every pixel is read into it first.
std::unique_ptr<uint32_t[]> StripStore(const TBitmapRows& rows) {
  const int32_t n = rows.Height() < kStripRows ? rows.Height() : kStripRows;
  return std::unique_ptr<uint32_t[]>(new uint32_t[static_cast<size_t>(rows.Width()) * static_cast<size_t>(n)]);
}

// Pixels' indexes by the mapper's nearest entry; a run of one colour is looked up once.
class TRunMapper {
public:
  explicit TRunMapper(TColorMapper& mapper) : FMapper(mapper) {}
  void Map(const uint32_t* pixels, size_t count, uint8_t* indexes) {
    for (size_t i = 0; i < count; ++i) {
      const uint32_t rgb = pixels[i] & 0x00FFFFFFu;
      if (rgb != FLastRgb) {
        FLastRgb = rgb;
        FLastIndex = FMapper.Index(rgb);
      }
      indexes[i] = FLastIndex;
    }
  }

private:
  TColorMapper& FMapper;
  uint32_t FLastRgb = 0xFFFFFFFFu;  // never a pixel's colour: the top byte is cleared
  uint8_t FLastIndex = 0;
};

// Each pixel's index into the table, by the nearest entry; false when the bitmap would not give its rows.
bool MapToTable(TBitmapRows& rows, TColorMapper& mapper, uint8_t* indexes) {
  const auto width = static_cast<size_t>(rows.Width());
  const std::unique_ptr<uint32_t[]> strip = StripStore(rows);
  TRunMapper runs(mapper);
  for (int32_t y = 0; y < rows.Height(); y += kStripRows) {
    const int32_t n = rows.Height() - y < kStripRows ? rows.Height() - y : kStripRows;
    if (!rows.Read(y, n, strip.get())) return false;
    runs.Map(strip.get(), width * n, indexes + static_cast<size_t>(y) * width);
  }
  return true;
}

// The picture's own colours and indexes; false when it has more colours than the limit.
bool OwnColorIndexes(TBitmapRows& rows, size_t limit, std::vector<uint32_t>& table, uint8_t* indexes,
                     bool& readFailed) {
  const auto width = static_cast<size_t>(rows.Width());
  const std::unique_ptr<uint32_t[]> strip = StripStore(rows);
  TOwnColors own(limit);
  for (int32_t y = 0; y < rows.Height(); y += kStripRows) {
    const int32_t n = rows.Height() - y < kStripRows ? rows.Height() - y : kStripRows;
    if (!rows.Read(y, n, strip.get())) {
      readFailed = true;
      return false;
    }
    if (!own.Add(strip.get(), width * n, indexes + static_cast<size_t>(y) * width)) return false;
  }
  table = own.Table();
  return true;
}

// A median cut of all the picture's colours, each pixel taking its nearest entry.
bool ReducedColorIndexes(TBitmapRows& rows, size_t limit, std::vector<uint32_t>& table, uint8_t* indexes) {
  const size_t count = static_cast<size_t>(rows.Width()) * static_cast<size_t>(rows.Height());
  const std::unique_ptr<uint32_t[]> pixels(new uint32_t[count]);  // read whole before it is used
  if (!rows.Read(0, rows.Height(), pixels.get())) return false;
  table = MedianCutColors(pixels.get(), count, limit);
  TColorMapper mapper(table);
  TRunMapper(mapper).Map(pixels.get(), count, indexes);
  return true;
}

// The packed block's pixel bytes, and whether a block with them and the smallest table (one
// colour) stays within what a DIB's 32-bit signed sizes can describe.
uint64_t PackedImageBytes(int32_t width, int32_t height, int32_t bits) {
  return static_cast<uint64_t>(DibStride(width, bits)) * static_cast<uint64_t>(height);
}
bool PackedMayFit(int32_t width, int32_t height, int32_t bits) {
  return PackedImageBytes(width, height, bits) <= 0x7FFFFFFFu - (sizeof(BITMAPINFOHEADER) + 4);
}

// The packed block: header, table, then the rows bottom-up, each padded with zeros to whole words.
HGLOBAL PackDib(int32_t width, int32_t height, int32_t bits, const std::vector<uint32_t>& table,
                const uint8_t* indexes) {
  const size_t stride = DibStride(width, bits);
  const uint64_t imageBytes = PackedImageBytes(width, height, bits);
  const uint64_t headerBytes = sizeof(BITMAPINFOHEADER) + 4 * table.size();
  if (imageBytes > 0x7FFFFFFFu - headerBytes) return 0;
  const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(headerBytes + imageBytes));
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
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* source = indexes + static_cast<size_t>(y) * width;
    uint8_t* row = data + headerBytes + static_cast<size_t>(height - 1 - y) * stride;
    std::memset(row, 0, stride);
    if (bits == 8) {
      std::memcpy(row, source, static_cast<size_t>(width));
    } else {
      for (int32_t x = 0; x < width; ++x) row[x / 2] |= static_cast<uint8_t>(x % 2 == 0 ? source[x] << 4 : source[x]);
    }
  }
  GlobalUnlock(block);
  return block;
}

HGLOBAL DibFromBitmap(HBITMAP bitmap, HPALETTE palette, int32_t bits) {
  if (bits != 4 && bits != 8) return 0;
  TBitmapRows rows(bitmap);
  // A picture whose block could never be made is refused before its pixels are read or indexed.
  if (!rows.Valid() || !PackedMayFit(rows.Width(), rows.Height(), bits)) return 0;
  const size_t limit = size_t{1} << bits;
  // Every index is written before it is read, so the store is not cleared first.
  const std::unique_ptr<uint8_t[]> indexes(new uint8_t[static_cast<size_t>(rows.Width()) * rows.Height()]);
  std::vector<uint32_t> table = PaletteColors(palette, limit);
  if (!table.empty()) {
    TColorMapper mapper(table);
    if (!MapToTable(rows, mapper, indexes.get())) return 0;
  } else {
    bool readFailed = false;
    if (!OwnColorIndexes(rows, limit, table, indexes.get(), readFailed)) {
      if (readFailed || !ReducedColorIndexes(rows, limit, table, indexes.get())) return 0;
    }
  }
  return PackDib(rows.Width(), rows.Height(), bits, table, indexes.get());
}

}  // namespace
}  // namespace hrefgf

THrefGlobal IDDBtoDIB(THrefBitmap bitmap, THrefPalette palette, int32_t bits) {
  try {
    return hrefgf::DibFromBitmap(bitmap, palette, bits);
  } catch (...) {  // out of memory, mostly: the caller gets no block
    return 0;
  }
}
