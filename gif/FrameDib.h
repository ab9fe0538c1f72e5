// Inside the unit: what the encoder reads of a frame's DIB without adopting the frame's block.
#pragma once

#include "Memory.h"

// A new unlocked block with the head of a DIB: its header and colour table, as far as the block
// holds them (at least the 40 bytes of a header, zero-filled past the block's end). A holder over
// it answers every question about the DIB but its pixels, so measuring a frame copies no pixels.
HGLOBAL CopyDibHead(HGLOBAL dib);
