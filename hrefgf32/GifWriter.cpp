// an_wtgifstreamdib: frames of packed DIBs into GIF bytes, one small step per block of the format.
// Every byte goes through one sink that refuses to go past the capacity; every failure inside
// becomes a negative code at the boundary.
#include "DibReader.h"
#include "LzwCoder.h"
#include "hrefgf32.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace {

// A failure on the way, carried to the boundary as its code.
struct TGifFailure {
  int16_t Code;
};

// The caller's buffer: a piece that would not fit is refused whole, so nothing is ever written
// past the capacity.
class TSink {
public:
  TSink(uint8_t* data, int32_t capacity) : FData(data), FCapacity(capacity) {}
  void Put(const uint8_t* bytes, size_t length) {
    if (length > static_cast<size_t>(FCapacity - FUsed)) throw TGifFailure{kGifErrorCapacity};
    std::memcpy(FData + FUsed, bytes, length);
    FUsed += static_cast<int32_t>(length);
  }
  void Put(std::initializer_list<uint8_t> bytes) { Put(bytes.begin(), bytes.size()); }
  void PutWord(uint32_t value) { Put({static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)}); }
  int32_t Used() const { return FUsed; }

private:
  uint8_t* FData;
  int32_t FCapacity;
  int32_t FUsed = 0;
};

struct TFrameValues {
  uint32_t Dib = 0;
  uint16_t Left = 0;
  uint16_t Top = 0;
  uint16_t Width = 0;
  uint16_t Height = 0;
  uint8_t Disposal = 0;
  uint8_t Interlace = 0;
  uint8_t UserInput = 0;
  uint8_t LastColorIndex = 255;
  uint8_t SortedTable = 0;
  uint8_t ControlSize = 0;
  uint8_t OwnTable = 0;
  uint8_t Transparent = 0;
  uint16_t Delay = 0;
  uint8_t TransparentIndex = 0;
};

// A colour table as the GIF writes it: 2 to 256 entries, a power of two, as 0x00RRGGBB.
struct TColorTable {
  std::vector<uint32_t> Colors;
  int Bits = 1;
  friend bool operator==(const TColorTable&, const TColorTable&) = default;
};

struct TCall {
  int16_t LastFrame;
  int32_t ScreenWidth;
  int32_t ScreenHeight;
  uint16_t Background;
  uint16_t BitsPerPixel;
  int32_t Comments;
  int32_t LoopCount;
  THrefGifCallback Callback;
  void* User;
  int32_t Options;
};

// What a viewer shows after each frame, where that is certain: a colour, or unknown (nothing
// drawn there yet, or cleared to a background that viewers paint differently).
class TScreen {
public:
  static constexpr uint32_t kUnknown = 0xFF000000u;

  TScreen(int32_t width, int32_t height)
      : FWidth(width), FPixels(static_cast<size_t>(width) * static_cast<size_t>(height), kUnknown) {}
  uint32_t* Row(int32_t y) { return FPixels.data() + static_cast<size_t>(y) * FWidth; }

  // Keeps the frame's area when it is to be restored after the frame.
  void Save(const TFrameValues& v) {
    FSaved.clear();
    if (v.Disposal != 3) return;
    for (int32_t y = v.Top; y < v.Top + v.Height; ++y) FSaved.insert(FSaved.end(), Row(y) + v.Left, Row(y) + v.Left + v.Width);
  }
  // What becomes of the frame's area once it has been shown.
  void Dispose(const TFrameValues& v) {
    if (v.Disposal < 2) return;
    const uint32_t* saved = FSaved.data();
    for (int32_t y = v.Top; y < v.Top + v.Height; ++y) {
      uint32_t* row = Row(y) + v.Left;
      if (v.Disposal == 3) {
        std::memcpy(row, saved, sizeof(uint32_t) * v.Width);
        saved += v.Width;
      } else {
        std::fill(row, row + v.Width, kUnknown);
      }
    }
  }

private:
  int32_t FWidth;
  std::vector<uint32_t> FPixels;
  std::vector<uint32_t> FSaved;
};

class TGifStreamWriter {
public:
  TGifStreamWriter(const TCall& call, TSink& sink) : FCall(call), FSink(sink) {}

  void Run();

private:
  TFrameValues Ask(int16_t frame, int16_t request, std::string* comment = nullptr);
  void Progress(int16_t frame, int32_t percent);
  void PutTable(const TColorTable& table);
  void PutScreen(const TFrameValues& first);
  void PutLoop();
  void PutComment(const std::string& text);
  void PutFrame(const TFrameValues& v);
  // The frame's pixels in the order they are written, each checked against the table.
  void ReadPixels(const TLockedDib& dib, const TFrameValues& v, int tableSize);
  bool Resolve(const TFrameValues& v, const TColorTable& table);
  void CodePixels(const TFrameValues& v, const TColorTable& table);

  const TCall& FCall;
  TSink& FSink;
  std::optional<TColorTable> FScreenTable;
  std::optional<TScreen> FScreen;
  int32_t FFramesPut = 0;
  std::array<char, kGifCommentBufferSize> FComment{};
  std::vector<uint8_t> FPixels;         // in writing order
  std::vector<uint32_t> FRowOf;         // the frame row of each written row
  std::vector<uint8_t> FResolved;       // in writing order
  std::unique_ptr<TLzwCoder> FCoder;
  std::vector<uint8_t> FCoded;
  std::vector<uint8_t> FTrial;
};

constexpr uint64_t kEveryByte = 0x0101010101010101ull;
// The largest screen, in pixels, of which kGifOptionSameLook keeps a picture: 4096 x 4096.
constexpr int64_t kMostScreenModelled = int64_t{1} << 24;

uint64_t Load8(const uint8_t* bytes) {
  uint64_t eight;
  std::memcpy(&eight, bytes, 8);
  return eight;
}

// Whether the eight colours are all this one; without a branch for each.
bool AllEqual8(const uint32_t* colors, uint32_t color) {
  uint32_t differ = 0;
  for (int i = 0; i < 8; ++i) differ |= colors[i] ^ color;
  return differ == 0;
}

bool HasZeroByte(uint64_t eight) { return ((eight - kEveryByte) & ~eight & (kEveryByte << 7)) != 0; }

// The DIB's colour table as the GIF writes it: at most lastColorIndex + 1 entries, padded with
// black to a power of two of at least two entries.
TColorTable FrameTable(const TLockedDib& dib, uint8_t lastColorIndex) {
  const std::vector<uint32_t>& colors = dib.Colors();
  const size_t used = std::min(colors.size(), size_t{lastColorIndex} + 1);
  TColorTable table;
  while ((size_t{1} << table.Bits) < used) ++table.Bits;
  table.Colors.assign(size_t{1} << table.Bits, 0);
  std::copy(colors.begin(), colors.begin() + static_cast<ptrdiff_t>(used), table.Colors.begin());
  return table;
}

TFrameValues TGifStreamWriter::Ask(int16_t frame, int16_t request, std::string* comment) {
  TFrameValues v;
  FComment.fill('\0');
  const int16_t answer =
      FCall.Callback(&v.Dib, &v.Left, &v.Top, &v.Width, &v.Height, &v.Disposal, &v.Interlace, &v.UserInput,
                     &v.LastColorIndex, &v.SortedTable, &v.ControlSize, &v.OwnTable, &v.Transparent, &v.Delay,
                     &v.TransparentIndex, FComment.data(), frame, request, FCall.User);
  if (answer < 0) throw TGifFailure{kGifErrorCallback};
  if (comment != nullptr) {
    FComment.back() = '\0';  // whatever the answer left in the last byte
    *comment = FComment.data();
  }
  return v;
}

void TGifStreamWriter::Progress(int16_t frame, int32_t percent) {
  Ask(frame, static_cast<int16_t>(percent));
}

void TGifStreamWriter::PutTable(const TColorTable& table) {
  for (const uint32_t rgb : table.Colors)
    FSink.Put({static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb)});
}

void TGifStreamWriter::PutScreen(const TFrameValues& first) {
  if ((FCall.Options & kGifOptionScreenTable) != 0) {
    const TLockedDib dib(first.Dib);
    if (!dib.Valid()) throw TGifFailure{kGifErrorDib};
    FScreenTable = FrameTable(dib, first.LastColorIndex);
  }
  const int background =
      FScreenTable && FCall.Background < FScreenTable->Colors.size() ? static_cast<int>(FCall.Background) : 0;
  static const uint8_t kSignature[] = {'G', 'I', 'F', '8', '9', 'a'};
  FSink.Put(kSignature, sizeof kSignature);
  FSink.PutWord(static_cast<uint32_t>(FCall.ScreenWidth));
  FSink.PutWord(static_cast<uint32_t>(FCall.ScreenHeight));
  uint8_t packed = static_cast<uint8_t>((FCall.BitsPerPixel - 1) << 4);
  if (FScreenTable) {
    packed |= static_cast<uint8_t>(0x80 | (FScreenTable->Bits - 1));
    if (first.SortedTable != 0) packed |= 0x08;
  }
  FSink.Put({packed, static_cast<uint8_t>(background), 0});
  if (FScreenTable) PutTable(*FScreenTable);
}

// The application block that every viewer reads as the number of repeats.
void TGifStreamWriter::PutLoop() {
  static const uint8_t kLoopBlock[] = {0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1};
  FSink.Put(kLoopBlock, sizeof kLoopBlock);
  FSink.PutWord(static_cast<uint32_t>(FCall.LoopCount));
  FSink.Put({0});
}

void TGifStreamWriter::PutComment(const std::string& text) {
  if (text.empty()) return;
  FSink.Put({0x21, 0xFE});
  for (size_t at = 0; at < text.size(); at += 255) {
    const size_t length = std::min<size_t>(255, text.size() - at);
    FSink.Put({static_cast<uint8_t>(length)});
    FSink.Put(reinterpret_cast<const uint8_t*>(text.data()) + at, length);
  }
  FSink.Put({0});
}

void TGifStreamWriter::ReadPixels(const TLockedDib& dib, const TFrameValues& v, int tableSize) {
  FRowOf.clear();
  if (v.Interlace != 0) {
    static const int kStart[4] = {0, 4, 2, 1};
    static const int kStep[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
      for (int32_t y = kStart[pass]; y < v.Height; y += kStep[pass]) FRowOf.push_back(static_cast<uint32_t>(y));
  } else {
    for (int32_t y = 0; y < v.Height; ++y) FRowOf.push_back(static_cast<uint32_t>(y));
  }
  const size_t width = v.Width;
  FPixels.resize(width * v.Height);
  uint8_t* out = FPixels.data();
  for (const uint32_t y : FRowOf) {
    const uint8_t* row = dib.Row(static_cast<int32_t>(y));
    if (dib.Bits() == 8) {
      std::memcpy(out, row, width);
    } else {
      for (size_t x = 0; x < width; ++x)
        out[x] = static_cast<uint8_t>(dib.Bits() == 4 ? ((x % 2 == 0) ? row[x / 2] >> 4 : row[x / 2] & 0x0F)
                                                      : (row[x / 8] >> (7 - x % 8)) & 1);
    }
    out += width;
  }
  // The table's size is a power of two: every index fits when no pixel has a bit above it.
  uint64_t bits = 0;
  size_t at = 0;
  for (; at + 8 <= FPixels.size(); at += 8) bits |= Load8(FPixels.data() + at);
  for (; at < FPixels.size(); ++at) bits |= FPixels[at];
  const uint64_t outside = kEveryByte * static_cast<uint8_t>(~(tableSize - 1) & 0xFF);
  if (tableSize < 256 && (bits & outside) != 0) throw TGifFailure{kGifErrorPixel};
}

// The frame's pixels with every transparent one drawn instead in the colour the screen shows
// there, where that is known and the table holds it: the same look, without transparency. False
// when no pixel changes.
bool TGifStreamWriter::Resolve(const TFrameValues& v, const TColorTable& table) {
  if (!FScreen || v.Transparent == 0 || v.TransparentIndex >= table.Colors.size()) return false;
  // The first entry of each colour other than the transparent one.
  std::vector<std::pair<uint32_t, int>> entries;
  for (size_t i = 0; i < table.Colors.size(); ++i)
    if (i != v.TransparentIndex) entries.emplace_back(table.Colors[i], static_cast<int>(i));
  std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  const auto entryOf = [&entries](uint32_t color) {
    const auto it = std::lower_bound(entries.begin(), entries.end(), color,
                                     [](const auto& e, uint32_t c) { return e.first < c; });
    return it != entries.end() && it->first == color ? it->second : -1;
  };
  FResolved.resize(FPixels.size());
  bool any = false;
  const uint8_t* given = FPixels.data();
  uint8_t* pixel = FResolved.data();
  uint32_t lastColor = TScreen::kUnknown;
  int lastEntry = -1;
  const uint8_t transparent = v.TransparentIndex;
  const uint64_t allTransparent = kEveryByte * transparent;
  // One pixel: the given value, or the entry of the colour shown below a transparent one.
  const auto resolveOne = [&](uint8_t value, uint32_t below) -> uint8_t {
    if (value != transparent) return value;
    if (below != lastColor) {
      lastColor = below;
      lastEntry = entryOf(lastColor);  // none for kUnknown
    }
    if (lastEntry < 0) return value;
    any = true;
    return static_cast<uint8_t>(lastEntry);
  };
  for (const uint32_t y : FRowOf) {
    const uint32_t* shown = FScreen->Row(static_cast<int32_t>(v.Top + y)) + v.Left;
    size_t x = 0;
    // Eight pixels at a time: none transparent, or all transparent over one known colour, is the
    // common case.
    for (; x + 8 <= v.Width; x += 8) {
      const uint64_t eight = Load8(given + x);
      const uint64_t differ = eight ^ allTransparent;
      if (!HasZeroByte(differ)) {
        std::memcpy(pixel + x, &eight, 8);
        continue;
      }
      if (differ == 0 && lastEntry >= 0 && AllEqual8(shown + x, lastColor)) {
        std::memset(pixel + x, lastEntry, 8);
        any = true;
        continue;
      }
      for (size_t k = x; k < x + 8; ++k) pixel[k] = resolveOne(given[k], shown[k]);
    }
    for (; x < v.Width; ++x) pixel[x] = resolveOne(given[x], shown[x]);
    pixel += v.Width;
    given += v.Width;
  }
  return any;
}

// Codes the frame's pixels into FCoded: as given or, when strictly shorter, resolved to the same
// look without transparency.
void TGifStreamWriter::CodePixels(const TFrameValues& v, const TColorTable& table) {
  const int bits = std::max(table.Bits, 2);
  if (!FCoder || FCoder->MinCodeSize() != bits) FCoder = std::make_unique<TLzwCoder>(bits);
  FCoded.clear();
  if (!Resolve(v, table)) {
    FCoder->Code(FPixels.data(), FPixels.size(), FCoded);
    return;
  }
  // The resolved pixels are mostly the shorter; the given ones are coded second, and given up as
  // soon as they are longer. On a tie they are kept.
  FCoder->Code(FResolved.data(), FResolved.size(), FCoded);
  FTrial.clear();
  if (FCoder->Code(FPixels.data(), FPixels.size(), FTrial, FCoded.size())) FCoded.swap(FTrial);
}

void TGifStreamWriter::PutFrame(const TFrameValues& v) {
  const TLockedDib dib(v.Dib);
  if (!dib.Valid()) throw TGifFailure{kGifErrorDib};
  if (v.Width < 1 || v.Height < 1 || v.Width > dib.Width() || v.Height > dib.Height() ||
      int32_t{v.Left} + v.Width > FCall.ScreenWidth || int32_t{v.Top} + v.Height > FCall.ScreenHeight ||
      v.Disposal > 3 || v.Interlace > 1 || v.UserInput > 1 || v.SortedTable > 1 ||
      (v.ControlSize != 0 && v.ControlSize != 4) || v.OwnTable > 1 || v.Transparent > 1)
    throw TGifFailure{kGifErrorFrameValue};
  if (FFramesPut++ == 0 && (FCall.Options & kGifOptionSameLook) != 0) {
    // The picture of the screen takes 4 bytes a screen pixel: kept for a screen of a size that
    // frames are made for, and whose first frame, read already, covers a good part of it.
    const int64_t screen = int64_t{FCall.ScreenWidth} * FCall.ScreenHeight;
    if (screen <= kMostScreenModelled && screen <= 4 * int64_t{v.Width} * v.Height)
      FScreen.emplace(FCall.ScreenWidth, FCall.ScreenHeight);
  }
  const TColorTable table = FrameTable(dib, v.LastColorIndex);
  ReadPixels(dib, v, static_cast<int>(table.Colors.size()));
  if (FScreen) FScreen->Save(v);
  CodePixels(v, table);

  if (v.ControlSize == 4) {
    const bool transparent = v.Transparent != 0;
    FSink.Put({0x21, 0xF9, 4,
               static_cast<uint8_t>((v.Disposal << 2) | (v.UserInput != 0 ? 2 : 0) | (transparent ? 1 : 0))});
    FSink.PutWord(v.Delay);
    FSink.Put({transparent ? v.TransparentIndex : uint8_t{0}, 0});
  }
  const bool own = !FScreenTable || v.OwnTable != 0 || !(table == *FScreenTable);
  FSink.Put({0x2C});
  FSink.PutWord(v.Left);
  FSink.PutWord(v.Top);
  FSink.PutWord(v.Width);
  FSink.PutWord(v.Height);
  FSink.Put({static_cast<uint8_t>((own ? 0x80 | (table.Bits - 1) : 0) | (v.Interlace != 0 ? 0x40 : 0))});
  if (own) PutTable(table);
  FSink.Put(FCoded.data(), FCoded.size());

  if (FScreen) {
    // What the viewer now shows, then what the frame's disposal makes of it. A resolved pixel
    // shows the colour that was there already, so the pixels as given tell the same.
    const uint8_t* value = FPixels.data();
    const bool transparent = v.Transparent != 0;
    const auto draw = [&](uint8_t index) { return !transparent || index != v.TransparentIndex; };
    for (const uint32_t y : FRowOf) {
      uint32_t* shown = FScreen->Row(static_cast<int32_t>(v.Top + y)) + v.Left;
      size_t x = 0;
      // Eight pixels of one value at a time, the common case.
      for (; x + 8 <= v.Width; x += 8) {
        if (Load8(value + x) == kEveryByte * value[x]) {
          if (draw(value[x])) std::fill_n(shown + x, 8, table.Colors[value[x]]);
          continue;
        }
        for (size_t k = x; k < x + 8; ++k)
          if (draw(value[k])) shown[k] = table.Colors[value[k]];
      }
      for (; x < v.Width; ++x)
        if (draw(value[x])) shown[x] = table.Colors[value[x]];
      value += v.Width;
    }
    FScreen->Dispose(v);
  }
}

void TGifStreamWriter::Run() {
  const int32_t frames = int32_t{FCall.LastFrame} + 1;
  Progress(0, 0);
  std::vector<std::string> comments;
  TFrameValues first;
  if (FCall.Comments > 0) {
    for (int32_t i = 0; i < FCall.Comments; ++i) {
      comments.emplace_back();
      first = Ask(0, kGifRequestFrameAndComment, &comments.back());
    }
  } else {
    first = Ask(0, kGifRequestFrame);
  }
  PutScreen(first);
  if (frames > 1) PutLoop();
  for (const std::string& text : comments) PutComment(text);
  for (int32_t f = 0; f < frames; ++f) {
    const TFrameValues v = f == 0 ? first : Ask(static_cast<int16_t>(f), kGifRequestFrame);
    PutFrame(v);
    Progress(static_cast<int16_t>(f), static_cast<int32_t>((int64_t{f} + 1) * 100 / frames));
  }
  FSink.Put({0x3B});
}

int16_t Encode(void* buffer, int32_t* size, const TCall& call, const char* coder) {
  if (size == nullptr) return kGifErrorArgument;
  const int32_t capacity = *size;
  *size = 0;  // until the GIF is whole
  if (buffer == nullptr || capacity < 0 || call.LastFrame < 0 || call.ScreenWidth < 1 ||
      call.ScreenWidth > 65535 || call.ScreenHeight < 1 || call.ScreenHeight > 65535 || call.BitsPerPixel < 1 ||
      call.BitsPerPixel > 8 || call.Comments < 0 || call.LoopCount < 0 || call.LoopCount > 65535 ||
      call.Callback == nullptr || (call.Options & ~(kGifOptionScreenTable | kGifOptionSameLook)) != 0)
    return kGifErrorArgument;
  if (coder == nullptr || std::strcmp(coder, "unilzw") != 0) return kGifErrorCoder;
  TSink sink(static_cast<uint8_t*>(buffer), capacity);
  TGifStreamWriter writer(call, sink);
  writer.Run();
  *size = sink.Used();
  return kGifDone;
}

}  // namespace

int16_t an_wtgifstreamdib(
    void* buffer, int32_t* size, int16_t lastFrame, int32_t screenWidth, int32_t screenHeight, uint16_t background,
    uint16_t bitsPerPixel, int32_t comments, int32_t loopCount, THrefGifCallback callback, void* user,
    const char* coder, int32_t options) {
  const TCall call{lastFrame, screenWidth, screenHeight, background, bitsPerPixel,
                   comments,  loopCount,   callback,     user,       options};
  try {
    return Encode(buffer, size, call, coder);
  } catch (const TGifFailure& failure) {
    return failure.Code;
  } catch (const std::bad_alloc&) {
    return kGifErrorMemory;
  } catch (...) {  // an exception out of the callback ends here as well
    return kGifErrorInternal;
  }
}
