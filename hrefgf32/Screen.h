// What a viewer shows after each frame, where that is certain, for the same-look option: a frame's
// transparent pixels may then be written in the colour already shown below them. Where nothing has
// been drawn yet, or a frame was cleared to the background that viewers paint differently, the
// screen is unknown, and a transparent pixel there stays transparent.
#pragma once

#include "FramePixels.h"
#include "FrameValues.h"

#include <cstdint>
#include <vector>

namespace hrefgf {

class TScreen {
public:
  // The picture takes 4 bytes a screen pixel: it is kept only for a screen of a size that frames
  // are made for (4096 x 4096 at most), whose first frame covers at least a quarter of it.
  static bool Worth(int32_t screenWidth, int32_t screenHeight, const TFrame& first);

  TScreen(int32_t width, int32_t height);

  // The frame's pixels with every transparent one drawn instead in the colour the screen shows
  // there, where that is known and the table holds it: the same look, without transparency. False
  // when no pixel changes, and resolved is then of no use.
  bool Resolve(const TFrame& frame, const TColorTable& table, const TFramePixels& pixels,
               std::vector<uint8_t>& resolved) const;

  // The frame as the viewer draws it, then what its disposal makes of its area. The pixels as given
  // tell what is drawn, whether or not they were written resolved: a resolved pixel shows the
  // colour that was there already.
  void Show(const TFrame& frame, const TColorTable& table, const TFramePixels& pixels);

private:
  static constexpr uint32_t kUnknown = 0xFF000000u;  // never a colour: colours have 24 bits

  uint32_t* Row(int32_t y) { return FShown.data() + static_cast<size_t>(y) * FWidth; }
  const uint32_t* Row(int32_t y) const { return FShown.data() + static_cast<size_t>(y) * FWidth; }
  void Save(const TFrame& frame);
  void Draw(const TFrame& frame, const TColorTable& table, const TFramePixels& pixels);
  void Dispose(const TFrame& frame);

  int32_t FWidth;
  std::vector<uint32_t> FShown;
  std::vector<uint32_t> FSaved;  // the area of a frame to be restored, as it was before the frame
};

}  // namespace hrefgf
