// IDDBtoDIB's memory: whatever the picture's shape and colours, no single store it takes is larger
// than the picture's own 32-bit pixels. A picture of one long row once had a strip of sixteen rows
// taken for it, sixteen times its size. The library is loaded as the program loads it; this
// program's operator new is the one the library calls, and it notes the largest request.
#include "Diagnostics.h"
#include "Gdi.h"
#include "Library.h"
#include "Memory.h"
#include "hrefgf32.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <ostream>
#include <string>
#include <vector>

namespace {
std::atomic<bool> gNoting{false};
std::atomic<size_t> gLargest{0};

void Note(size_t size) {
  if (!gNoting.load(std::memory_order_relaxed)) return;
  size_t seen = gLargest.load(std::memory_order_relaxed);
  while (size > seen && !gLargest.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {
  }
}

void* Allocate(size_t size) {
  Note(size);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

class TLibrary {
public:
  TLibrary() : FModule(LoadLibraryA("hrefgf32.dll")) {
    DibFromBitmap = reinterpret_cast<THrefDibFromBitmap>(GetProcAddress(FModule, "IDDBtoDIB"));
  }
  ~TLibrary() { FreeLibrary(FModule); }
  THrefDibFromBitmap DibFromBitmap = nullptr;

private:
  HMODULE FModule;
};

enum TColours { kFewColours, kThreeHundredColours };

struct TShapeCase {
  const char* Name;
  int32_t Width;
  int32_t Height;
  int32_t Bits;
  TColours Colours;
  bool Palette;  // a palette of four colours given, so every pixel is mapped onto it
};

void PrintTo(const TShapeCase& c, std::ostream* os) { *os << c.Name; }

// 0x00RRGGBB pixels, top-down: a few colours in runs, or 300 colours in turn (more than 8 bits hold).
std::vector<uint32_t> Pixels(const TShapeCase& c) {
  std::vector<uint32_t> pixels(static_cast<size_t>(c.Width) * static_cast<size_t>(c.Height));
  for (size_t i = 0; i < pixels.size(); ++i) {
    const uint32_t k = c.Colours == kFewColours ? static_cast<uint32_t>(i / 7 % 3) : static_cast<uint32_t>(i % 300);
    pixels[i] = (k * 0x00030507u + 0x00102030u) & 0x00FFFFFFu;
  }
  return pixels;
}

HPALETTE FourColours() {
  std::vector<unsigned char> block(offsetof(LOGPALETTE, palPalEntry) + 4 * sizeof(PALETTEENTRY));
  auto* lp = reinterpret_cast<LOGPALETTE*>(block.data());
  lp->palVersion = kPaletteVersion;
  lp->palNumEntries = 4;
  const PALETTEENTRY entries[4] = {{0, 0, 0, 0}, {255, 0, 0, 0}, {0, 255, 0, 0}, {255, 255, 255, 0}};
  std::memcpy(block.data() + offsetof(LOGPALETTE, palPalEntry), entries, sizeof entries);
  return CreatePalette(lp);
}

class LargestStore : public testing::TestWithParam<TShapeCase> {
protected:
  static TLibrary& Library() {
    static TLibrary library;
    return library;
  }
};

TEST_P(LargestStore, NeverMoreThanThePicturesOwnPixels) {
  const TShapeCase c = GetParam();
  ASSERT_NE(Library().DibFromBitmap, nullptr);
  const std::vector<uint32_t> pixels = Pixels(c);
  const HBITMAP bitmap = CreateBitmap(c.Width, c.Height, 1, 32, pixels.data());
  ASSERT_NE(bitmap, 0u);
  const HPALETTE palette = c.Palette ? FourColours() : 0;

  gLargest = 0;
  gNoting = true;
  const HGLOBAL dib = Library().DibFromBitmap(bitmap, palette, c.Bits);
  gNoting = false;

  ASSERT_NE(dib, 0u);
  const size_t stride = (static_cast<size_t>(c.Width) * c.Bits + 31) / 32 * 4;
  EXPECT_GE(GlobalSize(dib), sizeof(BITMAPINFOHEADER) + stride * static_cast<size_t>(c.Height)) << "a whole DIB";
  EXPECT_LE(gLargest.load(), pixels.size() * 4) << "largest single store, against the picture's "
                                                 << pixels.size() * 4 << " bytes";
  GlobalFree(dib);
  if (palette != 0) DeleteObject(palette);
  DeleteObject(bitmap);
}

INSTANTIATE_TEST_SUITE_P(
    IDDBtoDIB, LargestStore,
    testing::Values(TShapeCase{"OneLongRowOwnColours", 32767, 1, 8, kFewColours, false},
                    TShapeCase{"OneLongRowFourBits", 32767, 1, 4, kFewColours, false},
                    TShapeCase{"OneLongRowOntoAPalette", 32767, 1, 8, kFewColours, true},
                    TShapeCase{"OneLongRowReducedColours", 32767, 1, 8, kThreeHundredColours, false},
                    TShapeCase{"ThreeWideRows", 20000, 3, 4, kFewColours, false},
                    TShapeCase{"FifteenWideRowsOntoAPalette", 5000, 15, 8, kFewColours, true},
                    TShapeCase{"TallAndNarrow", 3, 20000, 8, kThreeHundredColours, false},
                    TShapeCase{"Square", 300, 300, 8, kFewColours, false}),
    [](const testing::TestParamInfo<TShapeCase>& info) { return std::string(info.param.Name); });

}  // namespace
