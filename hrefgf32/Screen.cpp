#include "Screen.h"

#include "EightPixels.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace hrefgf {

namespace {

// The largest screen, in pixels, of which a picture is kept: 4096 x 4096.
constexpr int64_t kMostScreenPixels = int64_t{1} << 24;

}  // namespace

bool TScreen::Worth(int32_t screenWidth, int32_t screenHeight, const TFrame& first) {
  const int64_t screen = int64_t{screenWidth} * screenHeight;
  return screen <= kMostScreenPixels && screen <= 4 * int64_t{first.Width} * first.Height;
}

TScreen::TScreen(int32_t width, int32_t height)
    : FWidth(width), FShown(static_cast<size_t>(width) * static_cast<size_t>(height), kUnknown) {}

bool TScreen::Resolve(const TFrame& frame, const TColorTable& table, const TFramePixels& pixels,
                      std::vector<uint8_t>& resolved) const {
  const std::optional<uint8_t> transparentIndex = frame.Control.TransparentIndex;
  if (!transparentIndex || *transparentIndex >= table.Colors.size()) return false;
  const uint8_t transparent = *transparentIndex;
  // The first entry of each colour other than the transparent one.
  std::vector<std::pair<uint32_t, int>> entries;
  for (size_t i = 0; i < table.Colors.size(); ++i)
    if (i != transparent) entries.emplace_back(table.Colors[i], static_cast<int>(i));
  std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  const auto entryOf = [&entries](uint32_t color) {
    const auto it = std::lower_bound(entries.begin(), entries.end(), color,
                                     [](const auto& e, uint32_t c) { return e.first < c; });
    return it != entries.end() && it->first == color ? it->second : -1;
  };
  resolved.resize(pixels.Indexes().size());
  bool any = false;
  const uint8_t* given = pixels.Indexes().data();
  uint8_t* pixel = resolved.data();
  uint32_t lastColor = kUnknown;
  int lastEntry = -1;
  const uint64_t allTransparent = kEveryByte * transparent;
  // One pixel: the given value, or the entry of the colour shown below a transparent one.
  const auto resolveOne = [&](uint8_t value, uint32_t below) -> uint8_t {
    if (value != transparent) return value;
    if (below != lastColor) {
      lastColor = below;
      lastEntry = entryOf(lastColor);  // none for kUnknown
    }
    if (lastEntry < 0) return value;
    any = true;
    return static_cast<uint8_t>(lastEntry);
  };
  for (const uint32_t y : pixels.RowOf()) {
    const uint32_t* shown = Row(static_cast<int32_t>(frame.Top + y)) + frame.Left;
    size_t x = 0;
    // Eight pixels at a time: none transparent, or all transparent over one known colour, is the
    // common case.
    for (; x + 8 <= frame.Width; x += 8) {
      const uint64_t eight = Load8(given + x);
      const uint64_t differ = eight ^ allTransparent;
      if (!HasZeroByte(differ)) {
        std::memcpy(pixel + x, &eight, 8);
        continue;
      }
      if (differ == 0 && lastEntry >= 0 && AllEqual8(shown + x, lastColor)) {
        std::memset(pixel + x, lastEntry, 8);
        any = true;
        continue;
      }
      // Transparent pixels among others, all over the last colour (what shows below the others
      // does not matter): each takes that colour's entry, without a branch for each.
      if (lastEntry >= 0) {
        const uint64_t mask = ZeroBytes(differ);
        uint32_t below = 0;
        for (size_t k = 0; k < 8; ++k)
          below |= (shown[x + k] ^ lastColor) & (0u - static_cast<uint32_t>((mask >> ByteShift(k)) & 1));
        if (below == 0) {
          const uint64_t blended = (eight & ~mask) | (kEveryByte * static_cast<uint8_t>(lastEntry) & mask);
          std::memcpy(pixel + x, &blended, 8);
          any = true;
          continue;
        }
      }
      for (size_t k = x; k < x + 8; ++k) pixel[k] = resolveOne(given[k], shown[k]);
    }
    for (; x < frame.Width; ++x) pixel[x] = resolveOne(given[x], shown[x]);
    pixel += frame.Width;
    given += frame.Width;
  }
  return any;
}

void TScreen::Show(const TFrame& frame, const TColorTable& table, const TFramePixels& pixels) {
  Save(frame);
  Draw(frame, table, pixels);
  Dispose(frame);
}

void TScreen::Save(const TFrame& frame) {
  FSaved.clear();
  if (frame.Control.Disposal != TDisposal::ToPrevious) return;
  for (int32_t y = frame.Top; y < frame.Top + frame.Height; ++y)
    FSaved.insert(FSaved.end(), Row(y) + frame.Left, Row(y) + frame.Left + frame.Width);
}

void TScreen::Draw(const TFrame& frame, const TColorTable& table, const TFramePixels& pixels) {
  const uint8_t* value = pixels.Indexes().data();
  const uint32_t* colors = table.Colors.data();
  // The value of the pixels that leave the screen as it is; 256, which no pixel has, for none.
  const int unchanged = frame.Control.TransparentIndex ? *frame.Control.TransparentIndex : 256;
  // Mixed pixels, transparent among them as often as not, each chosen without a branch.
  const auto drawOne = [&](uint32_t* shown, uint8_t index) {
    const uint32_t keep = 0u - static_cast<uint32_t>(index == unchanged);
    *shown = (colors[index] & ~keep) | (*shown & keep);
  };
  for (const uint32_t y : pixels.RowOf()) {
    uint32_t* shown = Row(static_cast<int32_t>(frame.Top + y)) + frame.Left;
    size_t x = 0;
    // Eight pixels of one value at a time, the common case.
    for (; x + 8 <= frame.Width; x += 8) {
      if (Load8(value + x) == kEveryByte * value[x]) {
        if (value[x] != unchanged) std::fill_n(shown + x, 8, colors[value[x]]);
        continue;
      }
      for (size_t k = x; k < x + 8; ++k) drawOne(shown + k, value[k]);
    }
    for (; x < frame.Width; ++x) drawOne(shown + x, value[x]);
    value += frame.Width;
  }
}

void TScreen::Dispose(const TFrame& frame) {
  const TDisposal disposal = frame.Control.Disposal;
  if (disposal != TDisposal::ToBackground && disposal != TDisposal::ToPrevious) return;
  const uint32_t* saved = FSaved.data();
  for (int32_t y = frame.Top; y < frame.Top + frame.Height; ++y) {
    uint32_t* row = Row(y) + frame.Left;
    if (disposal == TDisposal::ToPrevious) {
      std::memcpy(row, saved, sizeof(uint32_t) * frame.Width);
      saved += frame.Width;
    } else {
      std::fill(row, row + frame.Width, kUnknown);
    }
  }
}

}  // namespace hrefgf
