// Inside the unit: a frame as the encoder component keeps it.
#pragma once

#include "GlobalBlock.h"
#include "ILGifBmp.h"

// The record's Dib is the handle the library is given; Block is its owner and frees it with the
// frame. Both are set together, by Own only.
struct ILBMP2GIF::TOwnedFrame {
  TMyGifAnimation Record;
  TGlobalBlock Block;

  void Own(HGLOBAL dib) noexcept {
    Block = TGlobalBlock(dib);
    Record.Dib = dib;
  }
};
