// For the tests: a GIF decoded with giflib into what a viewer would need (screen, frames with
// their places, timing and pixels, loop count, comments), checking on the way what decoders are
// lenient about: indexes outside the colour table and bytes after the trailer.
#pragma once

#include "DecodedGif.h"

#include <gif_lib.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace gifdecode {

// Feeds a GIF held in memory to giflib and copies what it reports into a TDecodedGif. giflib pulls
// its bytes through Read, which advances the position in TSource, while DecodeGif asks for one
// record after another. Extensions are gathered block by block, and a graphic control waits in
// pending for the next image. Once the file is open, every way out closes it, and Ok is set only
// after the trailer.
struct TSource {
  const uint8_t* Data;
  size_t Size;
  size_t At = 0;
};

// Gives fewer bytes than asked for at the end of the data, and 0 once nothing is left; giflib
// takes a short count as a failed read.
inline int Read(GifFileType* gif, GifByteType* out, int n) {
  auto* s = static_cast<TSource*>(gif->UserData);
  const size_t left = s->Size - s->At;
  const size_t take = static_cast<size_t>(n) < left ? static_cast<size_t>(n) : left;
  std::memcpy(out, s->Data + s->At, take);
  s->At += take;
  return static_cast<int>(take);
}

inline std::vector<uint32_t> Colors(const ColorMapObject* map) {
  std::vector<uint32_t> colors;
  // No map gives an empty table, against which every index then counts as outside.
  if (map == nullptr) return colors;
  for (int i = 0; i < map->ColorCount; ++i)
    colors.push_back((uint32_t{map->Colors[i].Red} << 16) | (uint32_t{map->Colors[i].Green} << 8) |
                     map->Colors[i].Blue);
  return colors;
}

}  // namespace gifdecode

inline TDecodedGif DecodeGif(const uint8_t* data, size_t size) {
  TDecodedGif out;
  gifdecode::TSource source{data, size};
  // Taken straight from the data, so it is filled in even when giflib refuses to open the file.
  if (size >= 6) out.Signature.assign(reinterpret_cast<const char*>(data), 6);
  int error = 0;
  // giflib keeps the pointer to source as UserData, so source must live until the file is closed.
  GifFileType* gif = DGifOpen(&source, gifdecode::Read, &error);
  if (gif == nullptr) {
    out.Error = "open: " + std::to_string(error);
    return out;
  }
  const auto fail = [&](const std::string& what) {
    // The error code is read before the close, which frees gif; a caller must therefore return at
    // once.
    out.Error = what + ": " + std::to_string(gif->Error);
    DGifCloseFile(gif, &error);
    return out;
  };
  out.Width = gif->SWidth;
  out.Height = gif->SHeight;
  out.Background = gif->SBackGroundColor;
  out.ColorResolution = gif->SColorResolution;
  out.ScreenColors = gifdecode::Colors(gif->SColorMap);
  out.ScreenTableSorted = gif->SColorMap != nullptr && gif->SColorMap->SortFlag;
  TDecodedFrame pending;
  for (;;) {
    GifRecordType type;
    if (DGifGetRecordType(gif, &type) == GIF_ERROR) return fail("record");
    if (type == TERMINATE_RECORD_TYPE) break;
    if (type == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* block = nullptr;
      if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return fail("extension");
      std::vector<std::vector<uint8_t>> blocks;
      while (block != nullptr) {
        // The block's first byte is its length and the data follows it. It is copied because
        // giflib reuses the buffer for the next block; a null pointer marks the terminator.
        blocks.emplace_back(block + 1, block + 1 + block[0]);
        if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return fail("extension block");
      }
      if (code == GRAPHICS_EXT_FUNC_CODE && !blocks.empty()) {
        GraphicsControlBlock control;
        DGifExtensionToGCB(blocks[0].size(), blocks[0].data(), &control);
        pending.HasControl = true;
        pending.Disposal = control.DisposalMode;
        pending.Delay = control.DelayTime;
        pending.WaitForUser = control.UserInputFlag;
        // giflib gives -1 for no transparent colour, the same value as the field's default.
        pending.Transparent = control.TransparentColor;
      } else if (code == APPLICATION_EXT_FUNC_CODE && blocks.size() >= 2 &&
                 std::string(blocks[0].begin(), blocks[0].end()) == "NETSCAPE2.0" && blocks[1].size() == 3 &&
                 blocks[1][0] == 1) {
        out.LoopCount = blocks[1][1] | (blocks[1][2] << 8);
      } else if (code == COMMENT_EXT_FUNC_CODE) {
        std::string text;
        for (const auto& b : blocks) text.append(b.begin(), b.end());
        out.Comments.push_back(text);
      }
      continue;
    }
    if (type != IMAGE_DESC_RECORD_TYPE) continue;
    if (DGifGetImageDesc(gif) == GIF_ERROR) return fail("image");
    TDecodedFrame frame = pending;
    // Cleared so that a later image without a control of its own starts from the defaults.
    pending = TDecodedFrame();
    const GifImageDesc& d = gif->Image;
    frame.Left = d.Left;
    frame.Top = d.Top;
    frame.Width = d.Width;
    frame.Height = d.Height;
    frame.Interlaced = d.Interlace;
    frame.OwnTable = d.ColorMap != nullptr;
    frame.Colors = gifdecode::Colors(d.ColorMap != nullptr ? d.ColorMap : gif->SColorMap);
    frame.Indexes.assign(static_cast<size_t>(d.Width) * d.Height, 0);
    // The screen row for each line in the order the lines are stored; an interlaced height of 5
    // gives 0, 4, 2, 1, 3.
    std::vector<int> order;
    if (d.Interlace) {
      const int start[4] = {0, 4, 2, 1};
      const int step[4] = {8, 8, 4, 2};
      for (int pass = 0; pass < 4; ++pass)
        for (int y = start[pass]; y < d.Height; y += step[pass]) order.push_back(y);
    } else {
      for (int y = 0; y < d.Height; ++y) order.push_back(y);
    }
    // Each call decodes the next stored line, so writing it to row y de-interlaces without a
    // second buffer.
    for (int y : order)
      if (DGifGetLine(gif, frame.Indexes.data() + static_cast<size_t>(y) * d.Width, d.Width) == GIF_ERROR)
        return fail("line");
    for (uint8_t i : frame.Indexes) {
      if (i >= frame.Colors.size()) {
        // No giflib call has failed here, so the message is set directly and not through fail,
        // which would add giflib's error code.
        out.Error = "index " + std::to_string(i) + " outside the colour table";
        DGifCloseFile(gif, &error);
        return out;
      }
      frame.Rgb.push_back(frame.Colors[i]);
    }
    out.Frames.push_back(std::move(frame));
  }
  // giflib asks Read only for the bytes it is parsing, so At stands just past the trailer.
  out.TrailingBytes = source.Size - source.At;
  DGifCloseFile(gif, &error);
  out.Ok = true;
  return out;
}
