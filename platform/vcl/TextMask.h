// Text as a canvas that writes its own pixels takes it from the platform: which pixels of a line
// of text are ink, in a cell as wide as the text's advance and as high as the font's line.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

// Ink[y * Width + x] is 1 for ink; an empty mask where no text can be rendered.
struct TTextMask {
  int32_t Width = 0;
  int32_t Height = 0;
  std::vector<uint8_t> Ink;
};

// Renders text at a pixel size.
using TTextRenderer = std::function<TTextMask(std::string_view text, int32_t pixelSize)>;
