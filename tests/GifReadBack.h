// For the tests: the GIFs the library writes, read back by a decoder that shares none of its code.
// On Linux that is giflib (GifDecode.h), the stricter check; on Windows, where there is no giflib,
// our own small reader (windows/GifBytes.h), which the Linux tests hold against giflib. Either
// gives the same plain TDecodedGif.
#pragma once

#include "DecodedGif.h"
#include "windows/GifBytes.h"

#include <utility>

inline TDecodedGif DecodeWithOwnReader(const uint8_t* data, size_t size) {
  TGifBytes read = DecodeGifBytes(data, size);
  TDecodedGif gif;
  gif.Ok = read.Ok;
  gif.Error = std::move(read.Error);
  gif.Signature = std::move(read.Signature);
  gif.Width = read.Width;
  gif.Height = read.Height;
  gif.Background = read.Background;
  gif.ColorResolution = read.ColorResolution;
  gif.ScreenColors = std::move(read.ScreenColors);
  gif.ScreenTableSorted = read.ScreenTableSorted;
  gif.LoopCount = read.LoopCount;
  gif.Comments = std::move(read.Comments);
  gif.TrailingBytes = read.TrailingBytes;
  for (TGifFrame& f : read.Frames) {
    TDecodedFrame& frame = gif.Frames.emplace_back();
    frame.Left = f.Left;
    frame.Top = f.Top;
    frame.Width = f.Width;
    frame.Height = f.Height;
    frame.Interlaced = f.Interlaced;
    frame.HasControl = f.HasControl;
    frame.Disposal = f.Disposal;
    frame.Delay = f.Delay;
    frame.WaitForUser = f.WaitForUser;
    frame.Transparent = f.Transparent;
    frame.OwnTable = f.OwnTable;
    for (const uint8_t index : f.Indexes) frame.Rgb.push_back(f.Colors[index]);  // every index checked in range
    frame.Colors = std::move(f.Colors);
    frame.Indexes = std::move(f.Indexes);
  }
  return gif;
}

#ifdef _WIN32
inline TDecodedGif DecodeGif(const uint8_t* data, size_t size) { return DecodeWithOwnReader(data, size); }
#else
#include "GifDecode.h"
#endif
