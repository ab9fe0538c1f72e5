// Device contexts of the display. The program's display is a true-colour one; tests may present
// a palette display to see what the program does there.
#include "Diagnostics.h"
#include "Gdi.h"
#include "HandleTable.h"

#include <array>
#include <atomic>
#include <cstring>

namespace {

struct TDeviceContext {
  HWND Window = 0;
};

// Built on first use, so it is ready whatever order static objects are constructed in.
THandleTable<TDeviceContext>& Contexts() {
  static THandleTable<TDeviceContext> table(0x01010020u);
  return table;
}

// Read afresh on each query, so a change also shows in contexts that are already open. Atomic
// because queries may come from other threads.
std::atomic<bool> gPaletteDisplay{false};

constexpr int32_t kSystemPaletteSize = 256;

// The fixed colours a palette display keeps in its first and last ten entries.
std::array<PALETTEENTRY, kSystemPaletteSize> SystemPalette() {
  // Zeroed first: the 236 entries between the two fixed groups stay black.
  std::array<PALETTEENTRY, kSystemPaletteSize> p{};
  const PALETTEENTRY low[10] = {{0, 0, 0, 0},     {128, 0, 0, 0},     {0, 128, 0, 0},     {128, 128, 0, 0},
                                {0, 0, 128, 0},   {128, 0, 128, 0},   {0, 128, 128, 0},   {192, 192, 192, 0},
                                {192, 220, 192, 0}, {166, 202, 240, 0}};
  const PALETTEENTRY high[10] = {{255, 251, 240, 0}, {160, 160, 164, 0}, {128, 128, 128, 0}, {255, 0, 0, 0},
                                 {0, 255, 0, 0},     {255, 255, 0, 0},   {0, 0, 255, 0},     {255, 0, 255, 0},
                                 {0, 255, 255, 0},   {255, 255, 255, 0}};
  std::memcpy(p.data(), low, sizeof low);
  // The high group starts at entry 256 - 10 = 246 and ends with white at 255.
  std::memcpy(p.data() + kSystemPaletteSize - 10, high, sizeof high);
  return p;
}

bool KnownContext(HDC dc) {
  return Contexts().With(dc, false, [](TDeviceContext&) { return true; });
}

}  // namespace

// The window is not checked, only remembered, so that ReleaseDC can compare it.
extern "C" HDC GetDC(HWND window) { return Contexts().Add(TDeviceContext{window}); }

extern "C" int32_t ReleaseDC(HWND window, HDC dc) {
  // The comparison and the removal take the table's lock one after the other, since the mutex is
  // not recursive and calling Remove inside With would deadlock. If two threads release the same
  // context, Remove succeeds for one of them only. A wrong window leaves the context open.
  const bool match = Contexts().With(dc, false, [&](TDeviceContext& c) { return c.Window == window; });
  return match && Contexts().Remove(dc) ? 1 : 0;
}

extern "C" int32_t GetDeviceCaps(HDC dc, int32_t index) {
  if (!KnownContext(dc)) return 0;
  if (index == SIZEPALETTE) return gPaletteDisplay ? kSystemPaletteSize : 0;
  return 0;
}

extern "C" UINT GetSystemPaletteEntries(HDC dc, UINT start, UINT count, PALETTEENTRY* entries) {
  if (!KnownContext(dc) || !gPaletteDisplay || entries == nullptr) return 0;
  if (start >= static_cast<UINT>(kSystemPaletteSize)) return 0;
  // start is below 256 here, so the subtraction cannot wrap: start 250 with count 10 copies 6
  // entries.
  const UINT n = count < kSystemPaletteSize - start ? count : kSystemPaletteSize - start;
  const auto palette = SystemPalette();
  std::memcpy(entries, palette.data() + start, n * sizeof(PALETTEENTRY));
  return n;
}

int32_t OpenDeviceContexts() { return Contexts().Count(); }

void SetPaletteDisplay(bool on) { gPaletteDisplay = on; }
