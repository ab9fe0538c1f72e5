#include "ILGifBmp.h"

#include "Checked.h"
#include "Errors.h"
#include "Gdi.h"
#include "Release.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// The entry point of IDDBtoDIB, set anew for each conversion and called only while the library is loaded.
THrefDibFromBitmap IDDBtoDIBProc = nullptr;

constexpr size_t kBitCountAt = 14;
constexpr size_t kSizeImageAt = 20;
constexpr size_t kClrUsedAt = 32;
constexpr size_t kColorTableAt = 40;

// How many bytes lie at the address: the size of the global memory block it starts, or no limit
// when the address is not one we know.
size_t BytesAt(const void* dib) {
  const HGLOBAL handle = GlobalHandle(dib);
  return handle == 0 ? std::numeric_limits<size_t>::max() : GlobalSize(handle);
}

// A header field. A block too short for the whole header reads as zeros past its end, as
// CopyDibHead fills a short head, never as the bytes that follow the block in memory.
template <typename T>
T Field(const void* dib, size_t offset) {
  T value{};
  const size_t inside = BytesAt(dib);
  if (offset < inside)
    std::memcpy(&value, static_cast<const uint8_t*>(dib) + offset, std::min(sizeof value, inside - offset));
  return value;
}

// How many colour-table entries lie inside the block, when the address is a global memory block;
// as many as asked when the block is not known to us.
int64_t EntriesInside(const void* dib, int64_t wanted) {
  const HGLOBAL handle = GlobalHandle(dib);
  if (handle == 0) return wanted;
  const auto size = static_cast<int64_t>(GlobalSize(handle));
  const int64_t inside = size < static_cast<int64_t>(kColorTableAt) ? 0 : (size - kColorTableAt) / 4;
  return wanted < inside ? wanted : inside;
}

// A device context of the window with the focus, or of the screen, for as long as it is needed.
class TFocusDC {
public:
  TFocusDC() : FWindow(GetFocus()), FDC(GetDC(FWindow)) {}
  ~TFocusDC() { ReleaseDC(FWindow, FDC); }
  TFocusDC(const TFocusDC&) = delete;
  TFocusDC& operator=(const TFocusDC&) = delete;
  HDC Get() const { return FDC; }

private:
  HWND FWindow;
  HDC FDC;
};

}  // namespace

ILTDib::~ILTDib() {
  FreeDib();
  if (FPalette != 0) DeleteObject(FPalette);
}

void ILTDib::FreeDib() {
  if (FDib == nullptr) return;
  const HGLOBAL handle = GlobalHandle(FDib);
  GlobalUnlock(handle);
  GlobalFree(handle);
  FDib = nullptr;
}

void ILTDib::SetDib(void* dib) {
  FreeDib();
  FDib = static_cast<uint8_t*>(dib);
}

int32_t ILTDib::BitCount() const { return FDib == nullptr ? 0 : Field<uint16_t>(FDib, kBitCountAt); }
int32_t ILTDib::Width() const { return FDib == nullptr ? 0 : Field<int32_t>(FDib, 4); }
int32_t ILTDib::Height() const { return FDib == nullptr ? 0 : Field<int32_t>(FDib, 8); }

int32_t ILTDib::ColorCount() const {
  if (FDib == nullptr) return 0;
  const auto used = Field<uint32_t>(FDib, kClrUsedAt);
  if (used != 0) {
    if (used > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) throw EIntOverflow();
    return static_cast<int32_t>(used);
  }
  const int32_t bits = BitCount();
  if (bits == 24 || bits == 32) return 0;
  if (bits >= 31) throw EIntOverflow();
  return int32_t{1} << bits;
}

int32_t ILTDib::HeaderSize() const {
  if (FDib == nullptr) return 0;
  return CheckedAdd32(static_cast<int32_t>(kColorTableAt), CheckedMul32(4, ColorCount()));
}

int32_t ILTDib::DibSize() const {
  if (FDib == nullptr) return 0;
  const int64_t size = CheckedAdd64(HeaderSize(), Field<uint32_t>(FDib, kSizeImageAt));
  if (size > std::numeric_limits<int32_t>::max()) throw EIntOverflow();
  return static_cast<int32_t>(size);
}

int32_t ILTDib::ColorsForBits(uint16_t bits) {
  switch (bits) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
  }
}

HPALETTE ILTDib::CreateDibPalette(const void* dib) const {
  if (dib == nullptr) return 0;
  const auto used = static_cast<int32_t>(Field<uint32_t>(dib, kClrUsedAt));
  const int32_t n = used != 0 ? used : ColorsForBits(Field<uint16_t>(dib, kBitCountAt));
  if (n <= 2) return 0;
  CheckedAdd32(4, CheckedMul32(4, n));  // the palette's size must be a 32-bit number
  // The palette records at most 65535 entries; more would never be read.
  const int32_t entries = n < 0xFFFF ? n : 0xFFFF;
  std::vector<uint8_t> block(offsetof(LOGPALETTE, palPalEntry) + sizeof(PALETTEENTRY) * entries, 0);
  auto* palette = reinterpret_cast<LOGPALETTE*>(block.data());
  palette->palVersion = kPaletteVersion;
  palette->palNumEntries = static_cast<uint16_t>(entries);
  auto* entry = reinterpret_cast<PALETTEENTRY*>(block.data() + offsetof(LOGPALETTE, palPalEntry));
  {
    const TFocusDC dc;
    const int32_t displayEntries = GetDeviceCaps(dc.Get(), SIZEPALETTE);
    if (n == 16 && displayEntries >= 16) {
      // Sixteen colours on a palette display: the display's fixed first and last eight.
      GetSystemPaletteEntries(dc.Get(), 0, 8, entry);
      GetSystemPaletteEntries(dc.Get(), static_cast<UINT>(displayEntries - 8), 8, entry + 8);
    } else {
      const int64_t inside = EntriesInside(dib, entries);
      for (int64_t i = 0; i < inside; ++i) {
        const auto q = Field<RGBQUAD>(dib, kColorTableAt + 4 * static_cast<size_t>(i));
        entry[i] = PALETTEENTRY{q.rgbRed, q.rgbGreen, q.rgbBlue, 0};
      }
    }
  }
  return CreatePalette(palette);
}

HPALETTE ILTDib::GetPalette() {
  if (FPalette == 0 && FDib != nullptr) FPalette = CreateDibPalette(FDib);
  return FPalette;
}

void ILTDib::SetPalette(HPALETTE palette) {
  if (FDib != nullptr && palette != 0) {
    const int64_t inside = EntriesInside(FDib, ColorCount());
    for (int64_t i = 0; i < inside; ++i) {
      PALETTEENTRY e;
      if (GetPaletteEntries(palette, static_cast<UINT>(i), 1, &e) != 1) break;  // the palette has no more
      uint8_t* q = FDib + kColorTableAt + 4 * static_cast<size_t>(i);
      q[0] = e.peBlue;
      q[1] = e.peGreen;
      q[2] = e.peRed;
    }
  }
  FPalette = palette;
}

bool ILTDib::FromBitmap(TBitmap* bitmap, int32_t bits) {
  if (bitmap == nullptr) return false;
  const HPALETTE palette = bitmap->Palette();
  const HBITMAP handle = bitmap->Handle();
  if (handle == 0) return false;
  TModuleRelease library;
  void* proc = nullptr;
  if (LoadDllProc(library.Module, kGifLibrary, "IDDBtoDIB", proc)) {
    IDDBtoDIBProc = reinterpret_cast<THrefDibFromBitmap>(proc);
    SetDib(nullptr);
    const HGLOBAL block = IDDBtoDIBProc(handle, palette, bits);
    void* dib = GlobalLock(block);
    if (dib == nullptr && block != 0) GlobalFree(block);  // a block of no bytes holds no DIB
    SetDib(dib);
  }
  return true;
}
