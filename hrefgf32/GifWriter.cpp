// an_wtgifstreamdib: frames of packed DIBs into GIF bytes, one small step per block of the format.
// Every byte goes through one write function that refuses to go past the capacity; every failure
// inside becomes a negative code at the boundary.
#include "DibReader.h"
#include "hrefgf32.h"

#include <gif_lib.h>

#include <array>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

// A failure on the way, carried to the boundary as its code.
struct TGifFailure {
  int16_t Code;
};

struct TSink {
  uint8_t* Data;
  int32_t Capacity;
  int32_t Used = 0;
  bool Overflow = false;
};

int WriteBytes(GifFileType* gif, const GifByteType* bytes, int length) {
  auto* sink = static_cast<TSink*>(gif->UserData);
  if (length < 0 || length > sink->Capacity - sink->Used) {
    sink->Overflow = true;  // nothing of this piece is written
    return 0;
  }
  std::memcpy(sink->Data + sink->Used, bytes, static_cast<size_t>(length));
  sink->Used += length;
  return length;
}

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

struct TMapDeleter {
  void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};
using TColorMap = std::unique_ptr<ColorMapObject, TMapDeleter>;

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

class TGifStreamWriter {
public:
  TGifStreamWriter(const TCall& call, TSink& sink) : FCall(call), FSink(sink) {}
  ~TGifStreamWriter() { Close(); }
  TGifStreamWriter(const TGifStreamWriter&) = delete;
  TGifStreamWriter& operator=(const TGifStreamWriter&) = delete;

  void Run();

private:
  TFrameValues Ask(int16_t frame, int16_t request, std::string* comment = nullptr);
  void Progress(int16_t frame, int32_t percent);
  void Open();
  void PutScreen(const TFrameValues& first);
  void PutLoop();
  void PutComment(const std::string& text);
  void PutFrame(const TFrameValues& v);
  void PutPixels(const TLockedDib& dib, const TFrameValues& v, int tableSize);
  void Check(int result);
  void Close();

  const TCall& FCall;
  TSink& FSink;
  GifFileType* FGif = nullptr;
  TColorMap FScreenMap;
  std::array<char, kGifCommentBufferSize> FComment{};
};

// The DIB's colour table as the GIF writes it: at most lastColorIndex + 1 entries, padded with
// black to a power of two of at least two entries.
TColorMap FrameMap(const TLockedDib& dib, uint8_t lastColorIndex) {
  const std::vector<uint32_t>& colors = dib.Colors();
  const size_t used = colors.size() < size_t{lastColorIndex} + 1 ? colors.size() : size_t{lastColorIndex} + 1;
  int size = 2;
  while (static_cast<size_t>(size) < used) size *= 2;
  TColorMap map(GifMakeMapObject(size, nullptr));
  if (!map) throw TGifFailure{kGifErrorMemory};
  for (int i = 0; i < size; ++i) {
    const uint32_t rgb = static_cast<size_t>(i) < used ? colors[i] : 0;
    map->Colors[i] = GifColorType{static_cast<GifByteType>(rgb >> 16), static_cast<GifByteType>(rgb >> 8),
                                  static_cast<GifByteType>(rgb)};
  }
  return map;
}

bool SameMap(const ColorMapObject* a, const ColorMapObject* b) {
  return a != nullptr && b != nullptr && a->ColorCount == b->ColorCount &&
         std::memcmp(a->Colors, b->Colors, sizeof(GifColorType) * a->ColorCount) == 0;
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

void TGifStreamWriter::Check(int result) {
  if (result != GIF_ERROR) return;
  if (FSink.Overflow) throw TGifFailure{kGifErrorCapacity};
  if (FGif != nullptr && FGif->Error == E_GIF_ERR_NOT_ENOUGH_MEM) throw TGifFailure{kGifErrorMemory};
  throw TGifFailure{kGifErrorInternal};
}

void TGifStreamWriter::Open() {
  int error = 0;
  FGif = EGifOpen(&FSink, WriteBytes, &error);
  if (FGif == nullptr) throw TGifFailure{error == E_GIF_ERR_NOT_ENOUGH_MEM ? kGifErrorMemory : kGifErrorInternal};
  EGifSetGifVersion(FGif, true);  // the blocks after the header are the 89a ones
}

void TGifStreamWriter::Close() {
  if (FGif == nullptr) return;
  int error = 0;
  EGifCloseFile(FGif, &error);  // writes the trailer and always frees the handle
  FGif = nullptr;
}

void TGifStreamWriter::PutScreen(const TFrameValues& first) {
  if ((FCall.Options & kGifOptionScreenTable) != 0) {
    const TLockedDib dib(first.Dib);
    if (!dib.Valid()) throw TGifFailure{kGifErrorDib};
    FScreenMap = FrameMap(dib, first.LastColorIndex);
    FScreenMap->SortFlag = first.SortedTable != 0;
  }
  const int background =
      FScreenMap && FCall.Background < FScreenMap->ColorCount ? static_cast<int>(FCall.Background) : 0;
  Check(EGifPutScreenDesc(FGif, FCall.ScreenWidth, FCall.ScreenHeight, FCall.BitsPerPixel, background,
                          FScreenMap.get()));
}

// The application block that every viewer reads as the number of repeats.
void TGifStreamWriter::PutLoop() {
  static const char kLoopBlockName[] = "NETSCAPE2.0";
  const uint8_t repeats[3] = {1, static_cast<uint8_t>(FCall.LoopCount & 0xFF),
                              static_cast<uint8_t>(FCall.LoopCount >> 8)};
  Check(EGifPutExtensionLeader(FGif, APPLICATION_EXT_FUNC_CODE));
  Check(EGifPutExtensionBlock(FGif, 11, kLoopBlockName));
  Check(EGifPutExtensionBlock(FGif, 3, repeats));
  Check(EGifPutExtensionTrailer(FGif));
}

void TGifStreamWriter::PutComment(const std::string& text) {
  if (!text.empty()) Check(EGifPutComment(FGif, text.c_str()));
}

void TGifStreamWriter::PutFrame(const TFrameValues& v) {
  const TLockedDib dib(v.Dib);
  if (!dib.Valid()) throw TGifFailure{kGifErrorDib};
  if (v.Width < 1 || v.Height < 1 || v.Width > dib.Width() || v.Height > dib.Height() ||
      int32_t{v.Left} + v.Width > FCall.ScreenWidth || int32_t{v.Top} + v.Height > FCall.ScreenHeight ||
      v.Disposal > 3 || v.Interlace > 1 || v.UserInput > 1 || v.SortedTable > 1 ||
      (v.ControlSize != 0 && v.ControlSize != 4) || v.OwnTable > 1 || v.Transparent > 1)
    throw TGifFailure{kGifErrorFrameValue};
  if (v.ControlSize == 4) {
    GraphicsControlBlock control{};
    control.DisposalMode = v.Disposal;
    control.UserInputFlag = v.UserInput != 0;
    control.DelayTime = v.Delay;
    control.TransparentColor = v.Transparent != 0 ? v.TransparentIndex : NO_TRANSPARENT_COLOR;
    GifByteType bytes[4];
    EGifGCBToExtension(&control, bytes);
    Check(EGifPutExtension(FGif, GRAPHICS_EXT_FUNC_CODE, 4, bytes));
  }
  TColorMap map = FrameMap(dib, v.LastColorIndex);
  const bool own = !FScreenMap || v.OwnTable != 0 || !SameMap(map.get(), FScreenMap.get());
  if (!own && FGif->Image.ColorMap != nullptr) {
    // giflib forgets the last frame's table, without freeing it, when a frame brings none.
    GifFreeMapObject(FGif->Image.ColorMap);
    FGif->Image.ColorMap = nullptr;
  }
  Check(EGifPutImageDesc(FGif, v.Left, v.Top, v.Width, v.Height, v.Interlace != 0, own ? map.get() : nullptr));
  PutPixels(dib, v, map->ColorCount);
}

void TGifStreamWriter::PutPixels(const TLockedDib& dib, const TFrameValues& v, int tableSize) {
  std::vector<GifPixelType> line(v.Width);
  const auto putRow = [&](int32_t y) {
    const uint8_t* row = dib.Row(y);
    if (dib.Bits() == 8) {
      std::memcpy(line.data(), row, v.Width);
    } else {
      for (int32_t x = 0; x < v.Width; ++x)
        line[x] = static_cast<GifPixelType>(dib.Bits() == 4 ? ((x % 2 == 0) ? row[x / 2] >> 4 : row[x / 2] & 0x0F)
                                                            : (row[x / 8] >> (7 - x % 8)) & 1);
    }
    GifPixelType highest = 0;
    for (int32_t x = 0; x < v.Width; ++x) highest = line[x] > highest ? line[x] : highest;
    if (highest >= tableSize) throw TGifFailure{kGifErrorPixel};
    // giflib masks the line in place: it gets a private copy every time.
    Check(EGifPutLine(FGif, line.data(), v.Width));
  };
  if (v.Interlace != 0) {
    static const int kStart[4] = {0, 4, 2, 1};
    static const int kStep[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
      for (int32_t y = kStart[pass]; y < v.Height; y += kStep[pass]) putRow(y);
  } else {
    for (int32_t y = 0; y < v.Height; ++y) putRow(y);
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
  Open();
  PutScreen(first);
  if (frames > 1) PutLoop();
  for (const std::string& text : comments) PutComment(text);
  for (int32_t f = 0; f < frames; ++f) {
    const TFrameValues v = f == 0 ? first : Ask(static_cast<int16_t>(f), kGifRequestFrame);
    PutFrame(v);
    Progress(static_cast<int16_t>(f), static_cast<int32_t>((int64_t{f} + 1) * 100 / frames));
  }
  Close();
  if (FSink.Overflow) throw TGifFailure{kGifErrorCapacity};  // the trailer did not fit
}

int16_t Encode(void* buffer, int32_t* size, const TCall& call, const char* coder) {
  if (size == nullptr) return kGifErrorArgument;
  const int32_t capacity = *size;
  *size = 0;  // until the GIF is whole
  if (buffer == nullptr || capacity < 0 || call.LastFrame < 0 || call.ScreenWidth < 1 ||
      call.ScreenWidth > 65535 || call.ScreenHeight < 1 || call.ScreenHeight > 65535 || call.BitsPerPixel < 1 ||
      call.BitsPerPixel > 8 || call.Comments < 0 || call.LoopCount < 0 || call.LoopCount > 65535 ||
      call.Callback == nullptr || (call.Options & ~kGifOptionScreenTable) != 0)
    return kGifErrorArgument;
  if (coder == nullptr || std::strcmp(coder, "unilzw") != 0) return kGifErrorCoder;
  TSink sink{static_cast<uint8_t*>(buffer), capacity};
  TGifStreamWriter writer(call, sink);
  writer.Run();
  *size = sink.Used;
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
