// A frame's graphic control: what becomes of the frame once shown, whether a viewer waits for the
// user, how long the frame stays and which index is transparent. Pure and typed: the callback's
// numbers are checked and converted once, and the block's four bytes are made from typed values.
#pragma once

#include "GifFormat.h"

#include <array>
#include <cstdint>
#include <optional>

namespace hrefgf {

// What becomes of the frame's area before the next frame is shown; the numbers are the format's.
enum class TDisposal : uint8_t {
  NotSaid = 0,       // the viewer decides; viewers leave it in place
  LeaveInPlace = 1,
  ToBackground = 2,  // cleared to a background that viewers paint differently
  ToPrevious = 3,    // restored to what was there before the frame
};

struct TGraphicControl {
  TDisposal Disposal = TDisposal::NotSaid;
  bool WaitForUser = false;
  uint16_t Delay = 0;  // hundredths of a second
  std::optional<uint8_t> TransparentIndex;
  friend bool operator==(const TGraphicControl&, const TGraphicControl&) = default;
};

// The callback's numbers as a graphic control; nothing when one of them is outside the format:
// a disposal above 3, or a flag other than 0 or 1.
constexpr std::optional<TGraphicControl> GraphicControlOf(uint8_t disposal, uint8_t userInput, uint16_t delay,
                                                          uint8_t transparent, uint8_t transparentIndex) {
  if (disposal > 3 || userInput > 1 || transparent > 1) return std::nullopt;
  TGraphicControl control;
  control.Disposal = static_cast<TDisposal>(disposal);
  control.WaitForUser = userInput == 1;
  control.Delay = delay;
  if (transparent == 1) control.TransparentIndex = transparentIndex;
  return control;
}

// The extension's four data bytes: the packed field, the delay low byte first, the transparent
// index (0 when there is none).
constexpr std::array<uint8_t, kGraphicControlBytes> PackGraphicControl(const TGraphicControl& control) {
  const auto packed = static_cast<uint8_t>((static_cast<uint8_t>(control.Disposal) << kDisposalShift) |
                                           (control.WaitForUser ? kUserInputFlag : 0) |
                                           (control.TransparentIndex ? kTransparentFlag : 0));
  return {packed, static_cast<uint8_t>(control.Delay), static_cast<uint8_t>(control.Delay >> 8),
          control.TransparentIndex.value_or(0)};
}

}  // namespace hrefgf
