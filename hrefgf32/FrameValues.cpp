#include "FrameValues.h"

namespace hrefgf {

std::optional<TFrame> CheckFrame(const TFrameValues& v, int32_t dibWidth, int32_t dibHeight, int32_t screenWidth,
                                 int32_t screenHeight) {
  if (v.Width < 1 || v.Height < 1 || v.Width > dibWidth || v.Height > dibHeight ||
      int32_t{v.Left} + v.Width > screenWidth || int32_t{v.Top} + v.Height > screenHeight)
    return std::nullopt;
  if (v.Interlace > 1 || v.SortedTable > 1 || (v.ControlSize != 0 && v.ControlSize != kGraphicControlBytes) ||
      v.OwnTable > 1)
    return std::nullopt;
  const std::optional<TGraphicControl> control =
      GraphicControlOf(v.Disposal, v.UserInput, v.Delay, v.Transparent, v.TransparentIndex);
  if (!control) return std::nullopt;
  TFrame frame;
  frame.Dib = v.Dib;
  frame.Left = v.Left;
  frame.Top = v.Top;
  frame.Width = v.Width;
  frame.Height = v.Height;
  frame.Interlace = v.Interlace == 1;
  frame.LastColorIndex = v.LastColorIndex;
  frame.OwnTable = v.OwnTable == 1;
  frame.WritesControl = v.ControlSize == kGraphicControlBytes;
  // Without its block a frame shows every pixel in its colour and stays in place, whatever the
  // values say: the picture of the screen follows what viewers do.
  if (frame.WritesControl) frame.Control = *control;
  return frame;
}

}  // namespace hrefgf
