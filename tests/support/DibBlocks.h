// For the tests: packed DIBs made by hand in global memory, with exactly the fields a test wants,
// and the same read back.
#pragma once

#include "Gdi.h"
#include "Memory.h"

#include <cstring>
#include <vector>

struct TDibFields {
  int32_t Width = 1;
  int32_t Height = 1;
  uint16_t BitCount = 8;
  uint32_t ClrUsed = 0;
  uint32_t SizeImage = 0;
  std::vector<RGBQUAD> Table;   // written straight after the 40-byte header
  std::vector<uint8_t> Pixels;  // written after the table
  uint32_t Spare = 0;           // zero bytes added at the end
};

// An unlocked block that the caller owns.
inline HGLOBAL MakeDibBlock(const TDibFields& f) {
  const size_t size = sizeof(BITMAPINFOHEADER) + 4 * f.Table.size() + f.Pixels.size() + f.Spare;
  const HGLOBAL block = GlobalAlloc(GHND, size);
  auto* p = static_cast<uint8_t*>(GlobalLock(block));
  BITMAPINFOHEADER h{};
  h.biSize = sizeof h;
  h.biWidth = f.Width;
  h.biHeight = f.Height;
  h.biPlanes = 1;
  h.biBitCount = f.BitCount;
  h.biCompression = BI_RGB;
  h.biSizeImage = f.SizeImage;
  h.biClrUsed = f.ClrUsed;
  std::memcpy(p, &h, sizeof h);
  if (!f.Table.empty()) std::memcpy(p + sizeof h, f.Table.data(), 4 * f.Table.size());
  if (!f.Pixels.empty()) std::memcpy(p + sizeof h + 4 * f.Table.size(), f.Pixels.data(), f.Pixels.size());
  GlobalUnlock(block);
  return block;
}

// A block locked once, as a holder adopts it.
inline void* MakeLockedDib(const TDibFields& f) { return GlobalLock(MakeDibBlock(f)); }

inline RGBQUAD Quad(uint32_t rgb) {
  return RGBQUAD{static_cast<uint8_t>(rgb), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb >> 16), 0};
}

// A bottom-up DIB (or top-down with topDown) of the given colour indexes, listed row by row from
// the top, with the colours 0x00RRGGBB as its table.
inline HGLOBAL MakeIndexedDib(int32_t width, int32_t height, uint16_t bits, const std::vector<uint32_t>& colors,
                              const std::vector<uint8_t>& indexes, bool topDown = false) {
  const size_t stride = (static_cast<size_t>(width) * bits + 31) / 32 * 4;
  TDibFields f;
  f.Width = width;
  f.Height = topDown ? -height : height;
  f.BitCount = bits;
  f.ClrUsed = static_cast<uint32_t>(colors.size());
  f.SizeImage = static_cast<uint32_t>(stride * height);
  for (uint32_t c : colors) f.Table.push_back(Quad(c));
  f.Pixels.assign(stride * height, 0);
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* row = f.Pixels.data() + stride * (topDown ? y : height - 1 - y);
    for (int32_t x = 0; x < width; ++x) {
      const uint8_t v = indexes[static_cast<size_t>(y) * width + x];
      if (bits == 8) row[x] = v;
      if (bits == 4) row[x / 2] |= static_cast<uint8_t>(x % 2 == 0 ? v << 4 : v);
      if (bits == 1) row[x / 8] |= static_cast<uint8_t>(v << (7 - x % 8));
    }
  }
  return MakeDibBlock(f);
}

// What a DIB block holds, read back for checks: header, colours and top-down indexes.
struct TDibContents {
  BITMAPINFOHEADER Header{};
  std::vector<uint32_t> Colors;
  std::vector<uint8_t> Indexes;
  size_t BlockSize = 0;
};

inline TDibContents ReadDib(HGLOBAL block) {
  TDibContents c;
  const auto* p = static_cast<const uint8_t*>(GlobalLock(block));
  if (p == nullptr) return c;
  c.BlockSize = GlobalSize(block);
  std::memcpy(&c.Header, p, sizeof c.Header);
  const BITMAPINFOHEADER& h = c.Header;
  for (uint32_t i = 0; i < h.biClrUsed; ++i) {
    const uint8_t* q = p + sizeof h + 4 * i;
    c.Colors.push_back((uint32_t{q[2]} << 16) | (uint32_t{q[1]} << 8) | q[0]);
  }
  const int32_t height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  const size_t stride = (static_cast<size_t>(h.biWidth) * h.biBitCount + 31) / 32 * 4;
  const uint8_t* bits = p + sizeof h + 4 * h.biClrUsed;
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* row = bits + stride * (h.biHeight < 0 ? y : height - 1 - y);
    for (int32_t x = 0; x < h.biWidth; ++x) {
      if (h.biBitCount == 8) c.Indexes.push_back(row[x]);
      if (h.biBitCount == 4) c.Indexes.push_back(x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 0x0F);
    }
  }
  GlobalUnlock(block);
  return c;
}
