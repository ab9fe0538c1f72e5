#include "GifRecorder.h"

#include "Errors.h"
#include "Gdi.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The bytes of an 8-bit DIB row of so many pixels: whole 32-bit words.
size_t Stride(int32_t width) { return (static_cast<size_t>(width) + 3) / 4 * 4; }


// A rectangle of pixels.
struct TArea {
  int32_t X = 0;
  int32_t Y = 0;
  int32_t Width = 0;
  int32_t Height = 0;
  bool Empty() const { return Width <= 0 || Height <= 0; }
};

// The smallest rectangle that holds every pixel in which the two pictures differ; empty when none.
TArea ChangedRect(const std::vector<uint32_t>& before, const TBitmapPixels& after) {
  const int32_t width = BitmapPixelsWidth(after);
  const int32_t height = BitmapPixelsHeight(after);
  const size_t rowBytes = sizeof(uint32_t) * static_cast<size_t>(width);
  const auto row = [&](int32_t y) { return BitmapPixelsRow(after, y); };
  const auto old = [&](int32_t y) { return before.data() + static_cast<size_t>(y) * width; };
  int32_t top = 0;
  while (top < height && std::memcmp(row(top), old(top), rowBytes) == 0) ++top;
  if (top == height) return {};
  int32_t bottom = height - 1;
  while (std::memcmp(row(bottom), old(bottom), rowBytes) == 0) --bottom;
  int32_t left = width;
  int32_t right = -1;
  for (int32_t y = top; y <= bottom; ++y) {
    const uint32_t* a = row(y);
    const uint32_t* b = old(y);
    int32_t x = 0;
    while (x < left && a[x] == b[x]) ++x;
    left = std::min(left, x);
    int32_t r = width - 1;
    while (r > right && a[r] == b[r]) --r;
    right = std::max(right, r);
  }
  return TArea{left, top, right - left + 1, bottom - top + 1};
}

// Bit k set where the k-th of eight pixels is the same in both.
unsigned SameEight(const uint32_t* a, const uint32_t* b) {
#if defined(__SSE2__)
  const auto load = [](const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
  const auto four = [&](size_t at) {
    return static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(load(a + at), load(b + at)))));
  };
  return four(0) | four(4) << 4;
#else
  unsigned same = 0;
  for (unsigned k = 0; k < 8; ++k) same |= static_cast<unsigned>(a[k] == b[k]) << k;
  return same;
#endif
}

uint8_t RedOf(uint32_t color) { return static_cast<uint8_t>(color >> 16); }
uint8_t GreenOf(uint32_t color) { return static_cast<uint8_t>(color >> 8); }
uint8_t BlueOf(uint32_t color) { return static_cast<uint8_t>(color); }
TColor ToColor(uint32_t color) { return RGB(RedOf(color), GreenOf(color), BlueOf(color)); }

// The GIF into whatever standard output is (a pipe, a terminal, a file the shell opened), as it is.
std::string WriteToStandardOutput(const TMemoryStream& gif) {
  const uint8_t* bytes = gif.Memory();
  auto left = static_cast<size_t>(gif.Size());
  while (left > 0) {
    const ssize_t n = write(STDOUT_FILENO, bytes, left);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::string("cannot write the GIF to standard output: ") + std::strerror(errno);
    bytes += n;
    left -= static_cast<size_t>(n);
  }
  return "";
}

// A comment block with the text, put right after the logical screen and its colour table, before
// any frame: where a reader that looks at the start of the file finds it.
void AddComment(TMemoryStream& gif, const std::string& text) {
  const uint8_t* bytes = gif.Memory();
  const auto size = static_cast<size_t>(gif.Size());
  constexpr size_t kScreenEnd = 13;  // header and logical screen descriptor
  if (size < kScreenEnd + 1) throw Exception("the GIF is too short for a comment");
  const uint8_t flags = bytes[10];
  const size_t tableEnd = kScreenEnd + ((flags & 0x80) != 0 ? 3u << ((flags & 7) + 1) : 0u);
  if (tableEnd >= size) throw Exception("the GIF is too short for a comment");
  std::vector<uint8_t> block = {0x21, 0xFE};
  for (size_t at = 0; at < text.size(); at += 255) {
    const size_t n = std::min<size_t>(255, text.size() - at);
    block.push_back(static_cast<uint8_t>(n));
    block.insert(block.end(), text.begin() + static_cast<ptrdiff_t>(at), text.begin() + static_cast<ptrdiff_t>(at + n));
  }
  block.push_back(0);
  std::vector<uint8_t> whole(bytes, bytes + tableEnd);
  whole.insert(whole.end(), block.begin(), block.end());
  whole.insert(whole.end(), bytes + tableEnd, bytes + size);
  gif.Clear();
  gif.Write(whole.data(), static_cast<int32_t>(whole.size()));
}

}  // namespace

TGifRecorder::TGifRecorder(int32_t width, int32_t height, uint16_t delay, int32_t room)
    : FWidth(width), FHeight(height), FDelay(delay), FFrames(room) {
  if (width < 1 || height < 1 || width > 65535 || height > 65535 || room < 0) throw ERangeError();
  FGif.SetSameLook(true);
  // A command-line tool may wait for a pipe's reader, as any other writes to a pipe.
  FEncoded.SetWaitForReader(true);
}

TGifRecorder::~TGifRecorder() {
  if (!FEncoder.joinable()) return;
  FFrames.Fail("the recording was abandoned");  // an encoding still waiting for pictures fails at once
  FEncoder.join();
}

void TGifRecorder::SetFramePerPicture(bool on) {
  if (FPictures != 0) throw Exception("the pictures have begun already");
  FFramePerPicture = on;
}

const TMyGifAnimation& TGifRecorder::Frame(int32_t index) const {
  if (FPending && index == FFrames.Count()) return *FPending;
  return FFrames.Record(index);
}

void TGifRecorder::PassPending() {
  if (!FPending) return;
  FFrames.Add(*FPending, std::move(FPendingBlock));
  FPending.reset();
}

uint8_t TGifRecorder::NewIndexOf(uint32_t color) {
  if (FColors.size() == kMaxColors) throw Exception("the pictures have more than 255 colours");
  const auto index = static_cast<uint8_t>(FColors.size());
  FIndexOf.Add(color, index);
  FColors.push_back(color | 0xFF000000u);
  return index;
}

HGLOBAL TGifRecorder::MakeDib(int32_t width, int32_t height) const {
  const size_t entries = FColors.size() + 1;
  const size_t stride = Stride(width);
  const size_t tableBytes = 4 * entries;
  const size_t pixelBytes = stride * static_cast<size_t>(height);
  const HGLOBAL dib = GlobalAlloc(GMEM_MOVEABLE, sizeof(BITMAPINFOHEADER) + tableBytes + pixelBytes);
  auto* bytes = static_cast<uint8_t*>(GlobalLock(dib));
  if (bytes == nullptr) {
    GlobalFree(dib);
    throw Exception("there was not enough memory for the frames");
  }
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = width;
  header.biHeight = -height;  // rows top-down
  header.biPlanes = 1;
  header.biBitCount = 8;
  header.biSizeImage = static_cast<uint32_t>(pixelBytes);
  header.biClrUsed = static_cast<uint32_t>(entries);
  std::memcpy(bytes, &header, sizeof header);
  uint8_t* table = bytes + sizeof header;
  for (size_t i = 0; i < entries; ++i) {
    const uint32_t c = i < FColors.size() ? FColors[i] : 0;  // the transparent entry is black
    table[4 * i] = BlueOf(c);
    table[4 * i + 1] = GreenOf(c);
    table[4 * i + 2] = RedOf(c);
    table[4 * i + 3] = 0;
  }
  uint8_t* pixels = table + tableBytes;
  const auto w = static_cast<size_t>(width);
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* target = pixels + static_cast<size_t>(y) * stride;
    const uint8_t* index = FIndices.data() + static_cast<size_t>(y) * w;
    std::memcpy(target, index, w);
    std::memset(target + w, 0, stride - w);
  }
  GlobalUnlock(dib);
  return dib;
}

void TGifRecorder::AddPicture(const TBitmapPixels& source) {
  const auto& picture = AsBitmapPixels(source);
  if (BitmapPixelsWidth(picture) != FWidth || BitmapPixelsHeight(picture) != FHeight) throw ERangeError();
  if (FPictures >= FFrames.FramesAnnounced()) throw EListError(FPictures);
  const bool first = FPictures == 0;
  if (first) FPrevious.assign(static_cast<size_t>(FWidth) * static_cast<size_t>(FHeight), 0);

  TArea rect = first ? TArea{0, 0, FWidth, FHeight} : ChangedRect(FPrevious, picture);
  const bool unchanged = rect.Empty();
  if (unchanged && !FFramePerPicture && FPending && FPending->Setting3 <= 65535 - FDelay) {
    FPending->Setting3 = static_cast<uint16_t>(FPending->Setting3 + FDelay);  // the frame shown stays longer
    ++FPictures;
    return;
  }
  // An unchanged picture that takes a frame of its own: one transparent pixel.
  if (unchanged) rect = TArea{0, 0, 1, 1};

  // The rectangle's colour indices; after the first frame a pixel the viewer already shows is
  // transparent. The transparent index follows every colour, so a picture that brings new colours
  // is gone through once more with all of them known.
  FIndices.resize(static_cast<size_t>(rect.Width) * static_cast<size_t>(rect.Height));
  const auto fill = [this, &picture, &rect, first](uint8_t transparent) {
    const auto width = static_cast<size_t>(rect.Width);
    uint8_t* index = FIndices.data();
    for (int32_t y = rect.Y; y < rect.Y + rect.Height; ++y, index += width) {
      const uint32_t* row = BitmapPixelsRow(picture, y) + rect.X;
      const uint32_t* old = FPrevious.data() + static_cast<size_t>(y) * FWidth + rect.X;
      size_t x = 0;
      if (!first) {
        // Most of a row is what the viewer shows already: eight pixels at a time while they are.
        for (; x + 8 <= width; x += 8) {
          const unsigned same = SameEight(row + x, old + x);
          if (same == 0xFF) {
            std::memset(index + x, transparent, 8);
            continue;
          }
          for (size_t k = 0; k < 8; ++k) index[x + k] = (same >> k & 1) != 0 ? transparent : IndexOf(row[x + k]);
        }
        for (; x < width; ++x) index[x] = row[x] == old[x] ? transparent : IndexOf(row[x]);
      } else {
        for (; x < width; ++x) index[x] = IndexOf(row[x]);
      }
    }
  };
  const size_t known = FColors.size();
  fill(static_cast<uint8_t>(known));
  if (FColors.size() != known) fill(static_cast<uint8_t>(FColors.size()));
  const auto transparent = static_cast<uint8_t>(FColors.size());

  TMyGifAnimation frame;
  frame.Name = "Frame " + std::to_string(FrameCount() + 1);
  frame.Width = static_cast<uint16_t>(rect.Width);
  frame.Height = static_cast<uint16_t>(rect.Height);
  frame.FrameWidth = frame.Width;
  frame.FrameHeight = frame.Height;
  frame.Left = static_cast<uint16_t>(rect.X);
  frame.Top = static_cast<uint16_t>(rect.Y);
  frame.NumColors = static_cast<uint8_t>(FColors.size());
  frame.ColorsUsed = frame.NumColors;
  frame.Color = ToColor(BitmapPixelsRow(picture, 0)[0]);
  frame.Setting1 = 1;  // each frame stays, and the next is drawn over it
  frame.OptionA = first ? 0 : 1;
  frame.ColorIndex = transparent;
  frame.Setting2 = 4;
  frame.Setting3 = FDelay;
  frame.Setting4 = 0;  // repeat for ever
  TGlobalBlock block(MakeDib(rect.Width, rect.Height));
  frame.Dib = block.Handle();
  PassPending();
  FListBytes += static_cast<int64_t>(GlobalSize(frame.Dib));
  FPending = frame;
  FPendingBlock = std::move(block);
  ++FPictures;

  for (int32_t y = rect.Y; y < rect.Y + rect.Height; ++y) {
    const uint32_t* row = BitmapPixelsRow(picture, y);
    std::memcpy(FPrevious.data() + static_cast<size_t>(y) * FWidth + rect.X, row + rect.X,
                sizeof(uint32_t) * static_cast<size_t>(rect.Width));
  }
}

std::string TGifRecorder::EncodeTo(TMemoryStream& stream, const TILProgress& progress) {
  if (FBegun) return "the pictures were encoded already";  // their blocks are freed as they are read
  if (FPictures == 0) return "the GIF could not be made: there was no picture to encode";
  FBegun = true;
  FFrames.Announce(FPictures);
  PassPending();
  FFrames.End();
  return Encode(stream, progress);
}

std::string TGifRecorder::Encode(TMemoryStream& stream, const TILProgress& progress) {
  FGif.SetOnProgress(progress);
  FGif.EncodeToStream(&stream, FFrames);
  FGif.SetOnProgress({});
  if (FGif.Outcome() != TGifOutcome::Written) return "the GIF could not be made: " + FGif.OutcomeText();
  if (!FComment.empty()) AddComment(stream, FComment);
  return "";
}

void TGifRecorder::StartEncoding(int32_t pictures, const TILProgress& progress) {
  if (FBegun || FPictures != 0) throw Exception("the encoding has begun already");
  FFrames.Announce(pictures);
  FBegun = true;
  FEncoder = std::thread([this, progress] {
    try {
      FEncodeFailure = Encode(FEncoded, progress);
    } catch (const std::exception& e) {
      FEncodeFailure = std::string("the GIF could not be made: ") + e.what();
    }
    FEncodingEnded = true;
  });
}

std::string TGifRecorder::FinishTo(const std::string& fileName) {
  if (!FEncoder.joinable()) return "no encoding was begun";
  if (FPictures < FFrames.FramesAnnounced()) {
    FFrames.Fail(std::to_string(FPictures) + " of " + std::to_string(FFrames.FramesAnnounced()) + " pictures came");
  } else {
    PassPending();
    FFrames.End();
  }
  FEncoder.join();
  if (!FEncodeFailure.empty()) return FEncodeFailure;
  if (fileName == "-") return WriteToStandardOutput(FEncoded);
  try {
    FEncoded.SaveToFile(fileName);
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}
