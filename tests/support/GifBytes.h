// For the tests where giflib is not at hand (the Windows builds): a GIF decoded from its bytes by
// a small reader of our own, strict where a viewer would guess: every code inside the table being
// built, exactly the frame's pixels, every index inside the colour table in use, a trailer, and the
// bytes after it counted. It reads what a viewer needs besides the pixels too: the graphic
// control (disposal, delay, waiting for the user, transparency), the loop block and the comments.
#pragma once

#include "DecodedGif.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace gifbytes {

// Turns GIF bytes into a TDecodedGif in one forward pass. The reader takes bytes, words, colour
// tables and sub-blocks off the front of the data and remembers running out instead of stopping.
// DecodeGifBytes walks the blocks with it, keeps a graphic control until the next image, and hands
// that image's joined data to DecodeLzw. The first error ends the walk, leaving Ok false and what
// was read so far in place.
class TReader {
public:
  TReader(const uint8_t* data, size_t size) : FData(data), FSize(size) {}
  // FAt never passes FSize, since Byte moves it only after this test, so the unsigned difference
  // cannot wrap.
  bool Has(size_t n) const { return FSize - FAt >= n; }
  // Past the end it gives 0 and sets FShort, which stays set, so a caller may read a whole run and
  // ask Short() once.
  uint8_t Byte() { return Has(1) ? FData[FAt++] : (FShort = true, 0); }
  int Word() {
    // The low byte comes first, and it is read in its own statement because the operands of | have
    // no fixed order of evaluation.
    const int low = Byte();
    return low | (Byte() << 8);
  }
  std::vector<uint32_t> Table(int entries) {
    std::vector<uint32_t> colors;
    for (int i = 0; i < entries; ++i) {
      const uint32_t r = Byte(), g = Byte(), b = Byte();
      colors.push_back((r << 16) | (g << 8) | b);
    }
    return colors;
  }
  // The data sub-blocks up to their terminator, each on its own.
  std::vector<std::vector<uint8_t>> SubBlocks() {
    std::vector<std::vector<uint8_t>> blocks;
    // A read past the end also gives 0 and so ends the loop; a block cut in the middle is filled
    // up with zeros.
    for (uint8_t n = Byte(); n != 0 && !FShort; n = Byte()) {
      std::vector<uint8_t>& block = blocks.emplace_back();
      for (int i = 0; i < n; ++i) block.push_back(Byte());
    }
    return blocks;
  }
  // The same joined.
  std::vector<uint8_t> Blocks() {
    std::vector<uint8_t> bytes;
    for (const std::vector<uint8_t>& block : SubBlocks()) bytes.insert(bytes.end(), block.begin(), block.end());
    return bytes;
  }
  bool Short() const { return FShort; }
  size_t Left() const { return FSize - FAt; }

private:
  const uint8_t* FData;
  size_t FSize;
  size_t FAt = 0;
  bool FShort = false;
};

// The LZW codes of a frame into count indexes; "" or what was wrong.
inline std::string DecodeLzw(const std::vector<uint8_t>& coded, int minCodeSize, size_t count,
                             std::vector<uint8_t>& out) {
  // With at most 8 bits each root index fits a byte. For size 2 the roots are 0 to 3, clear is 4,
  // end is 5, and codes start 3 bits wide.
  if (minCodeSize < 2 || minCodeSize > 8) return "minimum code size " + std::to_string(minCodeSize);
  const int clear = 1 << minCodeSize, end = clear + 1;
  std::vector<std::vector<uint8_t>> table;
  auto reset = [&] {
    // The clear and end codes get empty slots, so that table.size() is always the next free code.
    table.assign(static_cast<size_t>(clear + 2), {});
    for (int i = 0; i < clear; ++i) table[static_cast<size_t>(i)] = {static_cast<uint8_t>(i)};
  };
  reset();
  int width = minCodeSize + 1;
  size_t bit = 0;
  int previous = -1;
  bool ended = false;
  while (!ended) {
    if (bit + static_cast<size_t>(width) > coded.size() * 8) return "the codes end without an end code";
    int code = 0;
    // Codes are packed from the lowest bit up: at width 3 the byte 0x8C gives 4 from bits 0 to 2,
    // then 1 from bits 3 to 5, and its top two bits begin the next code.
    for (int i = 0; i < width; ++i, ++bit) code |= ((coded[bit / 8] >> (bit % 8)) & 1) << i;
    if (code == clear) {
      reset();
      width = minCodeSize + 1;
      // The first code after a clear has no predecessor and so adds no entry.
      previous = -1;
      continue;
    }
    if (code == end) {
      ended = true;
      break;
    }
    std::vector<uint8_t> entry;
    if (code < static_cast<int>(table.size()) && !table[static_cast<size_t>(code)].empty()) {
      entry = table[static_cast<size_t>(code)];
      // A full table of 4096 entries stays as it is until a clear code, as codes grow no wider
      // than 12 bits.
      if (previous >= 0 && table.size() < 4096) {
        std::vector<uint8_t> grown = table[static_cast<size_t>(previous)];
        grown.push_back(entry[0]);
        table.push_back(std::move(grown));
      }
    } else if (code == static_cast<int>(table.size()) && previous >= 0) {
      // The code names the very entry this step is about to add: the previous string plus its own
      // first index. With size 2, codes 1 then 6 give 1 and then 1 1.
      entry = table[static_cast<size_t>(previous)];
      entry.push_back(entry[0]);
      table.push_back(entry);
    } else {
      return "code " + std::to_string(code) + " outside the table of " + std::to_string(table.size());
    }
    out.insert(out.end(), entry.begin(), entry.end());
    // Tested after every code, so bad data cannot make the output grow far; out must be empty on
    // entry, as its whole size is compared.
    if (out.size() > count) return "more pixels than the frame has";
    previous = code;
    // Widens as soon as the next free code needs another bit: at width 3, when the table reaches 8
    // entries.
    if (static_cast<int>(table.size()) == (1 << width) && width < 12) ++width;
  }
  if (out.size() != count) return std::to_string(out.size()) + " pixels of " + std::to_string(count);
  return "";
}

}  // namespace gifbytes

inline TDecodedGif DecodeGifBytes(const uint8_t* data, size_t size) {
  TDecodedGif gif;
  gifbytes::TReader in(data, size);
  for (int i = 0; i < 6; ++i) gif.Signature += static_cast<char>(in.Byte());
  if (gif.Signature != "GIF89a" && gif.Signature != "GIF87a") return gif.Error = "not a GIF", gif;
  gif.Width = in.Word();
  gif.Height = in.Word();
  const uint8_t packed = in.Byte();
  gif.Background = in.Byte();
  in.Byte();  // aspect
  gif.ColorResolution = ((packed >> 4) & 7) + 1;
  if (packed & 0x80) {
    gif.ScreenColors = in.Table(2 << (packed & 7));
    gif.ScreenTableSorted = (packed & 0x08) != 0;
  }
  // Only the control fields are filled here; they wait for the next image.
  TDecodedFrame control;
  for (;;) {
    const uint8_t introducer = in.Byte();
    // Tested before the introducer is used, as the 0 read past the end would otherwise be reported
    // as a block. It also catches an extension that was cut short.
    if (in.Short()) return gif.Error = "no trailer", gif;
    if (introducer == 0x3B) break;
    if (introducer == 0x21) {
      const uint8_t label = in.Byte();
      const std::vector<std::vector<uint8_t>> blocks = in.SubBlocks();
      if (label == 0xF9 && blocks.size() == 1 && blocks[0].size() == 4) {
        const std::vector<uint8_t>& bytes = blocks[0];
        control.HasControl = true;
        // A first byte of 0x09 gives disposal 2, no waiting for the user, and a transparent index
        // taken from the last byte.
        control.Disposal = (bytes[0] >> 2) & 7;
        control.WaitForUser = (bytes[0] & 2) != 0;
        control.Delay = bytes[1] | (bytes[2] << 8);
        control.Transparent = (bytes[0] & 1) ? bytes[3] : -1;
      } else if (label == 0xFF && blocks.size() >= 2 &&
                 std::string(blocks[0].begin(), blocks[0].end()) == "NETSCAPE2.0" && blocks[1].size() == 3 &&
                 blocks[1][0] == 1) {
        gif.LoopCount = blocks[1][1] | (blocks[1][2] << 8);
      } else if (label == 0xFE) {
        std::string& text = gif.Comments.emplace_back();
        for (const std::vector<uint8_t>& block : blocks) text.append(block.begin(), block.end());
      }
      continue;
    }
    if (introducer != 0x2C) return gif.Error = "block " + std::to_string(introducer), gif;
    TDecodedFrame frame = control;
    // A control serves one image only; without this reset the next frame would inherit it.
    control = TDecodedFrame{};
    frame.Left = in.Word();
    frame.Top = in.Word();
    frame.Width = in.Word();
    frame.Height = in.Word();
    const uint8_t flags = in.Byte();
    frame.Interlaced = (flags & 0x40) != 0;
    frame.OwnTable = (flags & 0x80) != 0;
    frame.Colors = (flags & 0x80) ? in.Table(2 << (flags & 7)) : gif.ScreenColors;
    if (frame.Colors.empty()) return gif.Error = "a frame without a colour table", gif;
    if (frame.Left + frame.Width > gif.Width || frame.Top + frame.Height > gif.Height)
      return gif.Error = "a frame off the screen", gif;
    const int minCodeSize = in.Byte();
    const std::vector<uint8_t> coded = in.Blocks();
    // One test covers the descriptor, the table and the coded data, since Short() stays set.
    if (in.Short()) return gif.Error = "cut short", gif;
    std::vector<uint8_t> stored;
    const std::string error = gifbytes::DecodeLzw(coded, minCodeSize,
                                                  static_cast<size_t>(frame.Width) * frame.Height, stored);
    if (!error.empty()) return gif.Error = error, gif;
    // The codes can yield indexes up to 255 whatever the table's size; this test is what allows
    // the unchecked lookup for Rgb below.
    for (const uint8_t index : stored)
      if (index >= frame.Colors.size()) return gif.Error = "an index outside the colour table", gif;
    frame.Indexes = stored;
    if (frame.Interlaced) {
      // Counts stored rows across all four passes, while y is the place on screen: for height 10
      // the stored rows go to 0, 8, 4, 2, 6, 1, 3, 5, 7, 9.
      int row = 0;
      const int starts[] = {0, 4, 2, 1}, steps[] = {8, 8, 4, 2};
      for (int pass = 0; pass < 4; ++pass)
        for (int y = starts[pass]; y < frame.Height; y += steps[pass], ++row)
          std::copy(stored.begin() + static_cast<long>(row) * frame.Width,
                    stored.begin() + static_cast<long>(row + 1) * frame.Width,
                    frame.Indexes.begin() + static_cast<long>(y) * frame.Width);
    }
    for (const uint8_t index : frame.Indexes) frame.Rgb.push_back(frame.Colors[index]);
    gif.Frames.push_back(std::move(frame));
  }
  gif.TrailingBytes = in.Left();
  gif.Ok = true;
  return gif;
}
