// A frame's values: as the callback leaves them in their slots, and as the writer uses them once
// checked. Every value is checked here and only here; past CheckFrame the writer reads typed values
// that the format can carry.
#pragma once

#include "GraphicControl.h"
#include "hrefgf32.h"

#include <cstdint>
#include <optional>

namespace hrefgf {

// The callback's slots, each set to the library's default before it is asked.
struct TFrameValues {
  THrefGlobal Dib{};
  uint16_t Left = 0;
  uint16_t Top = 0;
  uint16_t Width = 0;
  uint16_t Height = 0;
  uint8_t Disposal = 0;
  uint8_t Interlace = 0;
  uint8_t UserInput = 0;
  uint8_t LastColorIndex = 255;
  uint8_t SortedTable = 0;
  uint8_t ControlSize = 0;
  uint8_t OwnTable = 0;
  uint8_t Transparent = 0;
  uint16_t Delay = 0;
  uint8_t TransparentIndex = 0;
};

struct TFrame {
  THrefGlobal Dib{};
  uint16_t Left = 0;
  uint16_t Top = 0;
  uint16_t Width = 0;
  uint16_t Height = 0;
  bool Interlace = false;
  uint8_t LastColorIndex = 255;
  bool OwnTable = false;
  bool WritesControl = false;  // the graphic-control block goes before the frame
  // The block's values, which the picture of the screen follows; without the block none: no
  // transparency, and the frame left in place.
  TGraphicControl Control;
};

// The frame's values checked against the format, the size of its DIB and the screen: the frame must
// lie within both. Nothing when any value is out of range.
std::optional<TFrame> CheckFrame(const TFrameValues& values, int32_t dibWidth, int32_t dibHeight, int32_t screenWidth,
                                 int32_t screenHeight);

}  // namespace hrefgf
