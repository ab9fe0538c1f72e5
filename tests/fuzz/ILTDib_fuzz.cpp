// Fuzzing the DIB holder: the fuzzer's bytes, whatever they are, become one global memory block
// that an ILTDib holds. Its measures must follow the header's fields by the documented rules (or
// raise EIntOverflow where those say so), its palettes must hold the block's colour table as far
// as the block holds one, and nothing may be read or written outside the block; device contexts
// and palettes must all be given back.
#include "Diagnostics.h"
#include "Errors.h"
#include "FuzzInput.h"
#include "Gdi.h"
#include "ILGifBmp.h"
#include "Memory.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

namespace {

constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();

// The header as the holder reads it: fields past the block's end count as zero.
struct TExpectedHeader {
  int32_t Width;
  int32_t Height;
  uint16_t Bits;
  uint32_t SizeImage;
  uint32_t ClrUsed;
};

TExpectedHeader HeaderOf(const std::vector<uint8_t>& block) {
  uint8_t head[40] = {};
  std::memcpy(head, block.data(), std::min<size_t>(block.size(), sizeof head));
  TExpectedHeader h;
  std::memcpy(&h.Width, head + 4, 4);
  std::memcpy(&h.Height, head + 8, 4);
  std::memcpy(&h.Bits, head + 14, 2);
  std::memcpy(&h.SizeImage, head + 20, 4);
  std::memcpy(&h.ClrUsed, head + 32, 4);
  return h;
}

// The measures by the rules of ILGifBmp.h; nothing where the rule says EIntOverflow.
std::optional<int64_t> ColorCountOf(const TExpectedHeader& h) {
  if (h.ClrUsed != 0) return h.ClrUsed > kInt32Max ? std::nullopt : std::optional<int64_t>(h.ClrUsed);
  if (h.Bits == 24 || h.Bits == 32) return 0;
  if (h.Bits >= 31) return std::nullopt;
  return int64_t{1} << h.Bits;
}

std::optional<int64_t> HeaderSizeOf(const TExpectedHeader& h) {
  const std::optional<int64_t> colors = ColorCountOf(h);
  if (!colors || 4 * *colors > kInt32Max || 40 + 4 * *colors > kInt32Max) return std::nullopt;
  return 40 + 4 * *colors;
}

std::optional<int64_t> DibSizeOf(const TExpectedHeader& h) {
  const std::optional<int64_t> header = HeaderSizeOf(h);
  if (!header || *header + h.SizeImage > kInt32Max) return std::nullopt;
  return *header + h.SizeImage;
}

template <typename F>
std::optional<int64_t> Measure(F&& f) {
  try {
    return f();
  } catch (const EIntOverflow&) {
    return std::nullopt;
  }
}

std::vector<PALETTEENTRY> EntriesOf(HPALETTE palette) {
  std::vector<PALETTEENTRY> entries(GetPaletteEntries(palette, 0, 0, nullptr));
  GetPaletteEntries(palette, 0, static_cast<UINT>(entries.size()), entries.data());
  return entries;
}

// The palette CreateDibPalette must make of the block: nothing for two colours or fewer, nullopt
// where the palette's size would not be a 32-bit number.
UNSTEERED std::optional<std::vector<PALETTEENTRY>> PaletteOf(const std::vector<uint8_t>& block,
                                                              bool paletteDisplay) {
  const TExpectedHeader h = HeaderOf(block);
  const int64_t n = h.ClrUsed != 0 ? static_cast<int32_t>(h.ClrUsed) : ILTDib::ColorsForBits(h.Bits);
  if (n <= 2) return std::vector<PALETTEENTRY>{};
  if (4 * n + 4 > kInt32Max) return std::nullopt;
  std::vector<PALETTEENTRY> entries(static_cast<size_t>(std::min<int64_t>(n, 0xFFFF)), PALETTEENTRY{0, 0, 0, 0});
  if (n == 16 && paletteDisplay) {
    const HDC dc = GetDC(0);
    GetSystemPaletteEntries(dc, 0, 8, entries.data());
    GetSystemPaletteEntries(dc, 256 - 8, 8, entries.data() + 8);
    ReleaseDC(0, dc);
    return entries;
  }
  const size_t inside = block.size() < 40 ? 0 : (block.size() - 40) / 4;
  for (size_t i = 0; i < entries.size() && i < inside; ++i) {
    const uint8_t* q = block.data() + 40 + 4 * i;
    entries[i] = PALETTEENTRY{q[2], q[1], q[0], 0};
  }
  return entries;
}

bool SameEntries(const std::vector<PALETTEENTRY>& a, const std::vector<PALETTEENTRY>& b) {
  static_assert(sizeof(PALETTEENTRY) == 4);  // four bytes and no padding: compared as bytes
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), sizeof(PALETTEENTRY) * a.size()) == 0;
}

void CheckPalette(const ILTDib& holder, const std::vector<uint8_t>& block, bool paletteDisplay) {
  SetPaletteDisplay(paletteDisplay);
  const std::optional<std::vector<PALETTEENTRY>> want = PaletteOf(block, paletteDisplay);
  HPALETTE made = 0;
  bool overflow = false;
  try {
    made = holder.CreateDibPalette(holder.Dib());
  } catch (const EIntOverflow&) {
    overflow = true;
  }
  FUZZ_CHECK(overflow == !want.has_value());
  if (want) {
    FUZZ_CHECK((made == 0) == want->empty());
    if (made != 0) FUZZ_CHECK(SameEntries(EntriesOf(made), *want));
  }
  if (made != 0) DeleteObject(made);
  SetPaletteDisplay(false);
}

// SetPalette writes red, green and blue of as many entries as the palette, the colour count and
// the block all have, and leaves every other byte as it was.
void CheckSetPalette(ILTDib& holder, const std::vector<uint8_t>& block) {
  const size_t count = 1 + block.size() % 300;
  std::vector<uint8_t> logical(offsetof(LOGPALETTE, palPalEntry) + sizeof(PALETTEENTRY) * count);
  auto* lp = reinterpret_cast<LOGPALETTE*>(logical.data());
  lp->palVersion = kPaletteVersion;
  lp->palNumEntries = static_cast<uint16_t>(count);
  std::vector<PALETTEENTRY> entries(count);
  for (size_t i = 0; i < count; ++i)
    entries[i] = PALETTEENTRY{static_cast<uint8_t>(i), static_cast<uint8_t>(i * 7), static_cast<uint8_t>(~i), 9};
  std::memcpy(logical.data() + offsetof(LOGPALETTE, palPalEntry), entries.data(), sizeof(PALETTEENTRY) * count);
  const HPALETTE palette = CreatePalette(lp);
  FUZZ_CHECK(palette != 0);

  const std::optional<int64_t> colors = ColorCountOf(HeaderOf(block));
  std::vector<uint8_t> want = block;
  if (colors) {
    const size_t inside = block.size() < 40 ? 0 : (block.size() - 40) / 4;
    const size_t written = std::min({inside, count, static_cast<size_t>(*colors)});
    for (size_t i = 0; i < written; ++i) {
      want[40 + 4 * i] = entries[i].peBlue;
      want[40 + 4 * i + 1] = entries[i].peGreen;
      want[40 + 4 * i + 2] = entries[i].peRed;
    }
  }
  bool overflow = false;
  try {
    holder.SetPalette(palette);
  } catch (const EIntOverflow&) {
    overflow = true;
  }
  FUZZ_CHECK(overflow == !colors.has_value());
  FUZZ_CHECK(std::memcmp(holder.Dib(), want.data(), want.size()) == 0);
  if (overflow) DeleteObject(palette);  // not taken: still ours
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;  // a block of no bytes has no address for a holder to hold
  const std::vector<uint8_t> block(data, data + size);
  const int32_t blocks = LiveGlobalBlocks();
  const int32_t objects = LiveGdiObjects();
  const int32_t contexts = OpenDeviceContexts();
  {
    const HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE, size);
    FUZZ_CHECK(handle != 0);
    void* address = GlobalLock(handle);
    std::memcpy(address, data, size);
    ILTDib holder;
    holder.SetDib(address);

    const TExpectedHeader h = HeaderOf(block);
    FUZZ_CHECK(holder.BitCount() == h.Bits);
    FUZZ_CHECK(holder.Width() == h.Width);
    FUZZ_CHECK(holder.Height() == h.Height);
    FUZZ_CHECK(Measure([&] { return int64_t{holder.ColorCount()}; }) == ColorCountOf(h));
    FUZZ_CHECK(Measure([&] { return int64_t{holder.HeaderSize()}; }) == HeaderSizeOf(h));
    FUZZ_CHECK(Measure([&] { return int64_t{holder.DibSize()}; }) == DibSizeOf(h));

    CheckPalette(holder, block, false);
    CheckPalette(holder, block, true);
    FUZZ_CHECK(std::memcmp(holder.Dib(), block.data(), size) == 0);  // reading changes nothing
    CheckSetPalette(holder, block);
  }
  FUZZ_CHECK(LiveGlobalBlocks() == blocks);
  FUZZ_CHECK(LiveGdiObjects() == objects);
  FUZZ_CHECK(OpenDeviceContexts() == contexts);
  return 0;
}
