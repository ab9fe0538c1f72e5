// Pictures of one size in, one animated GIF out, through the program's GIF component and library.
// The first frame is the whole picture; every later one only the rectangle that changed since the
// picture before, its unchanged pixels transparent. The library writes such a frame either so or
// with every pixel in its colour, whichever is smaller. The frame list holds only those rectangles.
#pragma once

#include "ColorHash.h"
#include "ILGifBmp.h"

#include <QImage>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

class TGifRecorder {
public:
  // delay: hundredths of a second each frame stays.
  TGifRecorder(int32_t width, int32_t height, uint16_t delay);
  ~TGifRecorder();
  TGifRecorder(const TGifRecorder&) = delete;
  TGifRecorder& operator=(const TGifRecorder&) = delete;

  // The next frame. The picture has the recorder's size; any format. EListError past 32768
  // frames, ERangeError when the pictures hold more than 255 colours.
  void AddPicture(const QImage& picture);
  int32_t FrameCount() const { return FGif.FrameCount(); }
  // Codes the frames with the library's optimizing coder: smaller, many times slower.
  void SetOptimize(bool on) { FGif.SetOptimize(on); }
  const TMyGifAnimation& Frame(int32_t index) const { return FGif.Frame(index); }
  // Bytes of the frame list's pixel blocks, headers and colour tables included.
  int64_t FrameListBytes() const { return FListBytes; }

  // Encodes the frames into the stream; "" when done, else why not.
  std::string EncodeTo(TMemoryStream& stream, const TILProgress& progress = {});

  // Encoding while the pictures are still to come, on a thread of its own: the library reads and
  // codes each frame as soon as AddPicture has added it, and the GIF takes `frames` frames in all.
  // The progress reports come on that thread. Only before the first picture.
  void StartEncoding(int32_t frames, const TILProgress& progress = {});
  // Waits for the encoding StartEncoding began and writes the GIF to the file, which is replaced
  // whole or left alone; with fewer pictures added than announced the encoding fails. "" when
  // written, else why not.
  std::string FinishTo(const std::string& fileName);
  // Whether the encoding StartEncoding began has ended: before all its pictures came, only when it
  // failed (the library missing, say), and FinishTo then tells why.
  bool EncodingEnded() const { return FEncodingEnded.load(); }

private:
  // The library never holds more than 256 colours, one of which the transparent index takes.
  static constexpr size_t kMaxColors = 255;

  // The colour's index in the table, which learns a new colour at its end.
  uint8_t IndexOf(QRgb color) {
    const uint8_t* index = FIndexOf.Find(color);  // by red, green and blue: the pictures are opaque
    return index != nullptr ? *index : NewIndexOf(color);
  }
  uint8_t NewIndexOf(QRgb color);
  // A packed 8-bit DIB of FIndices (width x height) with the colours seen so far and one more
  // entry, black, for the transparent index.
  HGLOBAL MakeDib(int32_t width, int32_t height) const;

  int32_t FWidth;
  int32_t FHeight;
  uint16_t FDelay;
  ILBMP2GIF FGif{nullptr};
  std::vector<QRgb> FPrevious;     // the picture the viewer shows so far
  std::vector<uint8_t> FIndices;   // the changed rectangle's colour indices, row by row
  std::vector<QRgb> FColors;       // the colour table in order of first sight
  hrefgf::TColorHash<uint8_t> FIndexOf{kMaxColors};  // every colour of FColors
  int64_t FListBytes = 0;
  std::thread FEncoder;        // the encoding StartEncoding began
  std::atomic<bool> FEncodingEnded{false};
  TMemoryStream FEncoded;      // its GIF
  std::string FEncodeFailure;  // why it failed, "" when it did not
};
