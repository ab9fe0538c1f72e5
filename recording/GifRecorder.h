// Pictures of one size in, one animated GIF out, through the program's GIF component and library.
// The first frame is the whole picture; every later one only the rectangle that changed since the
// picture before, its unchanged pixels transparent. The library writes such a frame either so or
// with every pixel in its colour, whichever is smaller. The frame list holds only those rectangles.
// A picture that did not change makes no frame of its own: its time is added to the frame before
// (up to the longest delay a frame can have, 655.35 s; then a frame of one transparent pixel takes
// the rest), unless every picture is to have a frame of its own.
#pragma once

#include "BitmapPixels.h"
#include "ColorHash.h"
#include "ILGifBmp.h"
#include "RenderedFrames.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class TGifRecorder {
public:
  // delay: hundredths of a second each picture stays. room: the most bytes of memory the GIF is
  // given; the encoding fails when it needs more (NeededMoreRoom).
  TGifRecorder(int32_t width, int32_t height, uint16_t delay, int32_t room = kFirstRoom);
  // The room a recorder is given unless told otherwise: 128 MiB, what the longest recording of the
  // window's picture takes, 32768 ticks of the figure spinning, and more.
  static constexpr int32_t kFirstRoom = 128 << 20;
  ~TGifRecorder();
  TGifRecorder(const TGifRecorder&) = delete;
  TGifRecorder& operator=(const TGifRecorder&) = delete;

  // The next picture, of the recorder's size. EListError past 32768 pictures (or
  // past the count StartEncoding announced), ERangeError when the pictures hold more than 255 colours.
  void AddPicture(const TBitmapPixels& picture);
  // The pictures added so far.
  int32_t PictureCount() const { return FPictures; }
  // The frames made of them so far: fewer than the pictures where pictures repeat.
  int32_t FrameCount() const { return FFrames.Count() + (FPending ? 1 : 0); }
  // A frame's record; its Dib is 0 once the encoding has read and freed it.
  const TMyGifAnimation& Frame(int32_t index) const;
  // Codes the frames with the library's optimizing coder: smaller, many times slower.
  void SetOptimize(bool on) { FGif.SetOptimize(on); }
  // A frame for every picture, also for one that did not change (a frame of one transparent pixel).
  // Only before the first picture.
  void SetFramePerPicture(bool on);
  // A comment block with the text in the GIF, after its colour table (none when empty). Only before
  // the encoding.
  void SetComment(std::string text) { FComment = std::move(text); }
  // Bytes of the frame list's pixel blocks, headers and colour tables included.
  int64_t FrameListBytes() const { return FListBytes; }

  // Encodes the frames into the stream, once; "" when done, else why not.
  std::string EncodeTo(TMemoryStream& stream, const TILProgress& progress = {});

  // Encoding while the pictures are still to come, on a thread of its own: the library reads and
  // codes each frame as soon as it is made, and the GIF takes `pictures` pictures in all. The
  // progress reports come on that thread. Only before the first picture.
  void StartEncoding(int32_t pictures, const TILProgress& progress = {});
  // Waits for the encoding StartEncoding began and writes the GIF to the file, which is replaced
  // whole or left alone; with fewer pictures added than announced the encoding fails. "" when
  // written, else why not.
  std::string FinishTo(const std::string& fileName);
  // Whether the encoding StartEncoding began has ended: before all its pictures came, only when it
  // failed (the library missing, say), and FinishTo then tells why.
  bool EncodingEnded() const { return FEncodingEnded.load(); }
  // Whether the last encoding failed only because the GIF did not fit its room: the same pictures
  // with a recorder of more room make it.
  bool NeededMoreRoom() const { return FGif.LibraryCode() == kGifErrorCapacity; }

private:
  // The library never holds more than 256 colours, one of which the transparent index takes.
  static constexpr size_t kMaxColors = 255;

  // The colour's index in the table, which learns a new colour at its end.
  uint8_t IndexOf(uint32_t color) {
    const uint8_t* index = FIndexOf.Find(color);  // by red, green and blue: the pictures are opaque
    return index != nullptr ? *index : NewIndexOf(color);
  }
  uint8_t NewIndexOf(uint32_t color);
  // A packed 8-bit DIB of FIndices (width x height) with the colours seen so far and one more
  // entry, black, for the transparent index.
  HGLOBAL MakeDib(int32_t width, int32_t height) const;
  // Hands the frame held back to the encoding: no later picture can add to its time any more.
  void PassPending();
  // Has the library encode the frames into the stream; "" when done, else why not.
  std::string Encode(TMemoryStream& stream, const TILProgress& progress);

  int32_t FWidth;
  int32_t FHeight;
  uint16_t FDelay;
  bool FFramePerPicture = false;
  std::string FComment;
  bool FBegun = false;  // an encoding has begun: the pictures go to it and to no other
  int32_t FPictures = 0;
  ILBMP2GIF FGif{nullptr};
  TRenderedFrames FFrames;
  // The newest frame, held back while the pictures after it repeat it; its DIB block is its own.
  std::optional<TMyGifAnimation> FPending;
  TGlobalBlock FPendingBlock;
  std::vector<uint32_t> FPrevious;    // the picture the viewer shows so far
  std::vector<uint8_t> FIndices;   // the changed rectangle's colour indices, row by row
  std::vector<uint32_t> FColors;      // the colour table in order of first sight
  hrefgf::TColorHash<uint8_t> FIndexOf{kMaxColors};  // every colour of FColors
  int64_t FListBytes = 0;
  std::thread FEncoder;        // the encoding StartEncoding began
  std::atomic<bool> FEncodingEnded{false};
  TMemoryStream FEncoded;      // its GIF
  std::string FEncodeFailure;  // why it failed, "" when it did not
};

// A recording made with a GIF of kFirstRoom bytes, then again with twice the room, up to the most
// the library can be given, for as long as it fails only for want of room: attempt(room, moreRoom)
// records with that room and says whether it failed so. The last attempt's answer ("" when done).
template <typename TAttempt>
std::string RecordWithGrowingRoom(TAttempt&& attempt) {
  for (int64_t room = TGifRecorder::kFirstRoom;; room = std::min<int64_t>(2 * room, INT32_MAX)) {
    bool moreRoom = false;
    std::string failure = attempt(static_cast<int32_t>(room), moreRoom);
    if (failure.empty() || !moreRoom || room == INT32_MAX) return failure;
  }
}
