// For the tests: a GIF as a viewer would need it (screen, frames with their places, timing and
// pixels, loop count, comments), whichever decoder read it: giflib (GifDecode.h) on Linux, our own
// reader (GifBytes.h) on Windows. Plain values only, so that one test source serves both.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct TDecodedFrame {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  bool Interlaced = false;
  bool HasControl = false;
  int Disposal = 0;
  int Delay = 0;
  bool WaitForUser = false;
  int Transparent = -1;
  bool OwnTable = false;
  std::vector<uint32_t> Colors;   // the table in use, 0x00RRGGBB
  std::vector<uint8_t> Indexes;   // rows top-down, de-interlaced
  std::vector<uint32_t> Rgb;      // the same as colours
};

struct TDecodedGif {
  bool Ok = false;
  std::string Error;
  std::string Signature;
  int Width = 0;
  int Height = 0;
  int Background = 0;
  int ColorResolution = 0;
  std::vector<uint32_t> ScreenColors;
  bool ScreenTableSorted = false;
  int LoopCount = -1;  // no loop block
  std::vector<std::string> Comments;
  std::vector<TDecodedFrame> Frames;
  size_t TrailingBytes = 0;
};
