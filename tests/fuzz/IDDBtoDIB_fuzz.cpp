// Fuzzing IDDBtoDIB: bitmaps of the fuzzer's sizes (0 and 1 pixel among them, a side of up to
// 32767) and colours (a few, around 16 and 256 of them, or thousands), bit requests of 4, 8 or
// anything, with no palette, a palette of the fuzzer's colours, or a handle that is no palette.
// What must hold: a block comes back exactly when the bitmap and the bit request are good, and it
// is a valid packed DIB by its own header (sizes, table, padding, every index inside the table),
// unlocked; its table is the palette when one of at most 2^bits entries was given, else the
// picture's own colours in order of appearance when they fit, else at most 2^bits entries; every
// pixel takes its own colour or the nearest entry. Nothing is left behind.
#include "Diagnostics.h"
#include "FuzzInput.h"
#include "Gdi.h"
#include "Memory.h"
#include "hrefgf32.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr int64_t kMostPixels = 1 << 12;
constexpr int64_t kMostColours = 1 << 10;  // of a picture with a different colour almost everywhere

int32_t Side(TFuzzInput& in) {
  const uint8_t pick = in.U8();
  switch (pick % 8) {
    case 0: return 0;
    case 1: return 1;
    case 2: return 1 + static_cast<int32_t>(in.U16() % 32767);
    case 3: return 32767;
    default: return 1 + static_cast<int32_t>(in.Below(64));
  }
}

// Pixels top-down as CreateBitmap takes them: blue, green, red and an unused byte of any value.
enum TPixelMode : uint8_t { kFuzzerBytes, kFewColours, kManyColours, kAroundTableSizes };

std::vector<uint32_t> MakePixels(TFuzzInput& in, TPixelMode mode, size_t count) {
  std::vector<uint32_t> pixels(count);
  TXorShift random{in.U32() | 1};
  switch (mode) {
    case kFuzzerBytes: {
      const std::vector<uint8_t> bytes = in.Bytes(std::min<size_t>(count * 4, in.Left()));
      for (size_t i = 0; i < bytes.size(); ++i) pixels[i / 4] |= uint32_t{bytes[i]} << (8 * (i % 4));
      break;
    }
    case kFewColours: {  // placed by the fuzzer
      std::vector<uint32_t> colors(1 + in.Below(20));
      for (uint32_t& c : colors) c = in.U32();
      for (uint32_t& p : pixels) p = colors[in.U8() % colors.size()];
      break;
    }
    case kManyColours: {  // a different colour almost everywhere
      for (uint32_t& p : pixels) p = random.Next();
      break;
    }
    case kAroundTableSizes: {  // up to 300 colours: both sides of 16 and of 256
      std::vector<uint32_t> colors(1 + in.Below(300));
      for (uint32_t& c : colors) c = random.Next();
      for (uint32_t& p : pixels) p = colors[random.Next() % colors.size()];
      break;
    }
  }
  return pixels;
}

HPALETTE MakePalette(TFuzzInput& in, const std::vector<uint32_t>& pixels) {
  const size_t count = 1 + in.Below(300);
  std::vector<uint8_t> logical(offsetof(LOGPALETTE, palPalEntry) + sizeof(PALETTEENTRY) * count);
  auto* lp = reinterpret_cast<LOGPALETTE*>(logical.data());
  lp->palVersion = kPaletteVersion;
  lp->palNumEntries = static_cast<uint16_t>(count);
  for (size_t i = 0; i < count; ++i) {
    // Entries that are some pixel's colour, or any colour.
    const uint32_t rgb = !pixels.empty() && in.Flag() ? pixels[in.U32() % pixels.size()] : in.U32();
    const PALETTEENTRY e{static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb),
                         in.U8()};
    std::memcpy(logical.data() + offsetof(LOGPALETTE, palPalEntry) + sizeof e * i, &e, sizeof e);
  }
  return CreatePalette(lp);
}

UNSTEERED int Distance(uint32_t a, uint32_t b) {
  int sum = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    sum += d * d;
  }
  return sum;
}

// The entry nearest to the colour, the first of equals.
UNSTEERED size_t Nearest(const std::vector<uint32_t>& table, uint32_t rgb) {
  size_t best = 0;
  int bestDistance = Distance(table[0], rgb);
  for (size_t i = 1; i < table.size(); ++i) {
    const int d = Distance(table[i], rgb);
    if (d < bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  return best;
}

// A colour's remembered answer, for the checks that go over every pixel: open addressing, kept
// at most half full, unsteered like the checks themselves (a standard map's lookups are steered
// code of their own and took a tenth of the harness's time).
class TColourMemo {
public:
  TColourMemo() : FKeys(64, kFree), FValues(64, 0) {}
  // The answer for rgb (24 bits), if there is one.
  UNSTEERED const uint32_t* Find(uint32_t rgb) const {
    const size_t s = Slot(rgb);
    return FKeys[s] == rgb ? &FValues[s] : nullptr;
  }
  UNSTEERED void Add(uint32_t rgb, uint32_t value) {
    if (2 * (FUsed + 1) > FKeys.size()) Grow();
    const size_t s = Slot(rgb);
    FUsed += FKeys[s] == kFree ? 1 : 0;
    FKeys[s] = rgb;
    FValues[s] = value;
  }

private:
  static constexpr uint32_t kFree = 0xFFFFFFFFu;  // never a colour of 24 bits
  UNSTEERED size_t Slot(uint32_t rgb) const {
    const size_t mask = FKeys.size() - 1;
    size_t s = static_cast<size_t>((rgb * 0x9E3779B1u) >> 8) & mask;
    while (FKeys[s] != kFree && FKeys[s] != rgb) s = (s + 1) & mask;
    return s;
  }
  UNSTEERED void Grow() {
    const std::vector<uint32_t> keys = std::move(FKeys);
    const std::vector<uint32_t> values = std::move(FValues);
    FKeys.assign(2 * keys.size(), kFree);
    FValues.assign(2 * keys.size(), 0);
    for (size_t i = 0; i < keys.size(); ++i) {
      if (keys[i] == kFree) continue;
      const size_t s = Slot(keys[i]);
      FKeys[s] = keys[i];
      FValues[s] = values[i];
    }
  }
  std::vector<uint32_t> FKeys;
  std::vector<uint32_t> FValues;
  size_t FUsed = 0;
};

// The picture's own colours in order of appearance, as far as one past the limit.
UNSTEERED std::vector<uint32_t> OwnColours(const std::vector<uint32_t>& pixels, size_t limit) {
  std::vector<uint32_t> own;
  TColourMemo seen;
  for (uint32_t p : pixels) {
    const uint32_t rgb = p & 0x00FFFFFFu;
    if (seen.Find(rgb) != nullptr) continue;
    seen.Add(rgb, 0);
    own.push_back(rgb);
    if (own.size() > limit) break;
  }
  return own;
}

// The block read as its header describes it; aborts where the header and the block disagree.
struct TPacked {
  std::vector<uint32_t> Table;
  std::vector<uint8_t> Indexes;  // top-down
};

// Every pixel at its own colour's entry or the nearest one.
UNSTEERED void CheckIndexes(const std::vector<uint32_t>& pixels, const TPacked& packed) {
  TColourMemo nearest;
  for (size_t i = 0; i < pixels.size(); ++i) {
    const uint32_t rgb = pixels[i] & 0x00FFFFFFu;
    const uint32_t* known = nearest.Find(rgb);
    const uint32_t index = known != nullptr ? *known : static_cast<uint32_t>(Nearest(packed.Table, rgb));
    if (known == nullptr) nearest.Add(rgb, index);
    FUZZ_CHECK(packed.Indexes[i] == index);
  }
}

UNSTEERED TPacked CheckPacked(HGLOBAL block, int32_t width, int32_t height, int32_t bits) {
  FUZZ_CHECK((GlobalFlags(block) & GMEM_LOCKCOUNT) == 0);
  const size_t size = GlobalSize(block);
  FUZZ_CHECK(size >= sizeof(BITMAPINFOHEADER));
  const auto* p = static_cast<const uint8_t*>(GlobalLock(block));
  FUZZ_CHECK(p != nullptr);
  BITMAPINFOHEADER h;
  std::memcpy(&h, p, sizeof h);
  FUZZ_CHECK(h.biSize == sizeof h && h.biPlanes == 1 && h.biCompression == BI_RGB);
  FUZZ_CHECK(h.biWidth == width && h.biHeight == height && h.biBitCount == bits);
  FUZZ_CHECK(h.biClrUsed >= 1 && h.biClrUsed <= (1u << bits));
  const size_t stride = (static_cast<size_t>(width) * bits + 31) / 32 * 4;
  FUZZ_CHECK(h.biSizeImage == stride * static_cast<size_t>(height));
  FUZZ_CHECK(size == sizeof h + 4 * size_t{h.biClrUsed} + h.biSizeImage);
  TPacked packed;
  for (uint32_t i = 0; i < h.biClrUsed; ++i) {
    const uint8_t* q = p + sizeof h + 4 * i;
    FUZZ_CHECK(q[3] == 0);
    packed.Table.push_back((uint32_t{q[2]} << 16) | (uint32_t{q[1]} << 8) | q[0]);
  }
  const uint8_t* rows = p + sizeof h + 4 * size_t{h.biClrUsed};
  const size_t usedBits = static_cast<size_t>(width) * bits;
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* row = rows + stride * static_cast<size_t>(height - 1 - y);  // bottom-up
    for (int32_t x = 0; x < width; ++x) {
      const uint8_t index = bits == 8 ? row[x] : (x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 0x0F);
      FUZZ_CHECK(index < h.biClrUsed);
      packed.Indexes.push_back(index);
    }
    // The padding after the last pixel is zero, bits and bytes.
    if (usedBits % 8 != 0) FUZZ_CHECK((row[usedBits / 8] & (0xFF >> (usedBits % 8))) == 0);
    for (size_t i = (usedBits + 7) / 8; i < stride; ++i) FUZZ_CHECK(row[i] == 0);
  }
  GlobalUnlock(block);
  return packed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TFuzzInput in(data, size);
  const int32_t blocks = LiveGlobalBlocks();
  const int32_t objects = LiveGdiObjects();
  const int32_t contexts = OpenDeviceContexts();

  int32_t width = Side(in);
  int32_t height = Side(in);
  const auto mode = static_cast<TPixelMode>(in.U8() % 4);
  // Big pictures are slow to check: only a single row or column of fewer colours may be as long as
  // a side can be.
  const int64_t most = mode == kManyColours ? kMostColours : kMostPixels;
  if (int64_t{width} * height > most && (mode == kManyColours || (width > 1 && height > 1))) {
    width = static_cast<int32_t>(std::min<int64_t>(width, most));
    height = std::max<int32_t>(1, static_cast<int32_t>(most / width));
  }
  const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  const std::vector<uint32_t> pixels = MakePixels(in, mode, count);
  HBITMAP bitmap = CreateBitmap(width, height, 1, 32, pixels.data());
  FUZZ_CHECK((bitmap != 0) == (width > 0 && height > 0));

  const uint8_t bitsPick = in.U8() % 4;
  const int32_t bits = bitsPick == 0 ? 4 : bitsPick == 3 ? static_cast<int32_t>(in.U32()) : 8;
  HPALETTE palette = 0;
  HPALETTE madePalette = 0;
  const uint8_t palettePick = in.U8() % 6;
  if (palettePick == 1 || palettePick == 2) madePalette = palette = MakePalette(in, pixels);
  if (palettePick == 3) palette = bitmap;  // a bitmap is no palette
  if (palettePick == 4) palette = in.U32();
  HBITMAP given = bitmap;
  if (in.U8() == 255) given = in.Flag() ? madePalette : in.U32();  // no bitmap at all

  const uint32_t dib = IDDBtoDIB(given, palette, bits);

  const bool goodBitmap = given == bitmap && bitmap != 0;
  const bool goodBits = bits == 4 || bits == 8;
  FUZZ_CHECK((dib != 0) == (goodBitmap && goodBits));
  if (dib != 0) {
    const TPacked packed = CheckPacked(dib, width, height, bits);
    const size_t limit = size_t{1} << bits;
    const UINT entries = GetPaletteEntries(palette, 0, 0, nullptr);
    const std::vector<uint32_t> own = OwnColours(pixels, limit);
    if (entries >= 1 && entries <= limit) {  // the palette as it is, each pixel at its nearest entry
      std::vector<PALETTEENTRY> e(entries);
      GetPaletteEntries(palette, 0, entries, e.data());
      std::vector<uint32_t> table;
      for (const PALETTEENTRY& x : e) table.push_back((uint32_t{x.peRed} << 16) | (uint32_t{x.peGreen} << 8) | x.peBlue);
      FUZZ_CHECK(packed.Table == table);
    } else if (own.size() <= limit) {  // the picture's own colours, exactly
      FUZZ_CHECK(packed.Table == own);
    } else {
      FUZZ_CHECK(packed.Table.size() <= limit);
    }
    CheckIndexes(pixels, packed);
    GlobalFree(dib);
  }
  if (madePalette != 0) DeleteObject(madePalette);
  if (bitmap != 0) DeleteObject(bitmap);
  FUZZ_CHECK(LiveGlobalBlocks() == blocks);
  FUZZ_CHECK(LiveGdiObjects() == objects);
  FUZZ_CHECK(OpenDeviceContexts() == contexts);
  return 0;
}
