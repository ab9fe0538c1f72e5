// The pixels of a line as the pixel canvas draws it (PixelCanvas.cpp): Bresenham's walk from the
// start up to, not including, the end, which is left to the next line, as lines join there.
#pragma once

#include <cstdint>
#include <cstdlib>

// Calls step(x, y) for each pixel of the walk, in order.
template <typename F>
void WalkLine(int64_t x0, int64_t y0, int64_t x1, int64_t y1, F&& step) {
  const int64_t dx = std::llabs(x1 - x0), dy = -std::llabs(y1 - y0);
  const int64_t sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int64_t err = dx + dy;
  while (x0 != x1 || y0 != y1) {
    step(x0, y0);
    const int64_t e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}
