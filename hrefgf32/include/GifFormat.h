// The GIF format's own bytes under the names the format gives them: the signature, the bytes that
// open and end each block, and the bits of the packed fields. The writer spells the format only
// through these, so every byte it puts can be read against the format's description.
#pragma once

#include <cstddef>
#include <cstdint>

namespace hrefgf {

constexpr uint8_t kSignature[] = {'G', 'I', 'F', '8', '9', 'a'};

// What opens each block after the logical screen.
constexpr uint8_t kExtensionIntroducer = 0x21;
constexpr uint8_t kImageSeparator = 0x2C;
constexpr uint8_t kTrailer = 0x3B;

// The label that follows an extension introducer.
constexpr uint8_t kGraphicControlLabel = 0xF9;
constexpr uint8_t kCommentLabel = 0xFE;
constexpr uint8_t kApplicationLabel = 0xFF;

// Data comes in sub-blocks of at most 255 bytes, each after its length; an empty one ends them.
constexpr size_t kMostSubBlockBytes = 255;
constexpr uint8_t kBlockTerminator = 0;

// The image data's LZW codes: at most 12 bits wide, so a table of at most 4096 entries.
constexpr int kMaxCodeBits = 12;
constexpr uint32_t kMaxCodes = uint32_t{1} << kMaxCodeBits;

// The logical screen descriptor's packed field: a screen table of 2^(n + 1) entries, the colour
// resolution less one above it, and whether the table is sorted.
constexpr uint8_t kScreenTableFlag = 0x80;
constexpr int kColorResolutionShift = 4;
constexpr uint8_t kSortedTableFlag = 0x08;

// The image descriptor's packed field: the frame's own table of 2^(n + 1) entries, interlaced rows.
constexpr uint8_t kOwnTableFlag = 0x80;
constexpr uint8_t kInterlaceFlag = 0x40;

// The graphic control's data: four bytes, the packed field being the disposal above a flag for
// the user's input and a flag for transparency.
constexpr uint8_t kGraphicControlBytes = 4;
constexpr int kDisposalShift = 2;
constexpr uint8_t kUserInputFlag = 0x02;
constexpr uint8_t kTransparentFlag = 0x01;

// The application block every viewer reads as the number of repeats: its identifier, then one
// sub-block of 3 bytes, 1 and the repeats as a 16-bit word.
constexpr uint8_t kLoopIdentifier[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
constexpr uint8_t kLoopSubBlockBytes = 3;
constexpr uint8_t kLoopSubBlockId = 1;

}  // namespace hrefgf
