// The GIF snapshot unit: ILTDib holds one packed DIB with a palette for it, ILBMP2GIF turns
// bitmaps into GIF bytes through the GIF library "hrefgf32.dll", and LoadDllProc loads that library.
// Rules it keeps: every global memory block and palette has exactly one owner that frees it; the
// library is loaded for one call and released on every path right after; no exception is let
// into the library through the callback.
#pragma once

#include "Bitmap.h"
#include "Colors.h"
#include "Library.h"
#include "Memory.h"
#include "MemoryStream.h"
#include "StringList.h"
#include "hrefgf32.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

inline constexpr char kGifLibrary[] = "hrefgf32.dll";

// Loads the library (by its bare name, from the program's folder only: never from the current
// folder or a search path) and looks up one export. The module handle is stored whatever it is,
// and the caller frees it on every path; true when both the library and the export were found.
// Names are cut to 255 characters.
bool LoadDllProc(HMODULE& module, const std::string& libraryName, const std::string& procName, void*& proc);
// Whether a module handle LoadDllProc stored stands for a loaded library.
bool ModuleLoaded(HMODULE module);
// The file LoadDllProc loads for a bare library name: the name in the program's own folder.
std::filesystem::path ProgramFilePath(const std::string& fileName);

// One packed DIB (header, colour table, pixels in one global memory block, held locked once) and a
// palette for it. The DIB's fields are read at fixed offsets: the colour table always starts at 40.
class ILTDib : public TPersistent {
public:
  ILTDib() = default;
  ~ILTDib() override;
  ILTDib(const ILTDib&) = delete;
  ILTDib& operator=(const ILTDib&) = delete;

  // Frees the block held so far, then holds dib: the address GlobalLock gave for a block locked
  // once, which the holder now owns; null holds nothing.
  void SetDib(void* dib);
  void* Dib() const { return FDib; }

  int32_t BitCount() const;
  int32_t Width() const;
  int32_t Height() const;
  // biClrUsed when set; else 0 for 24 and 32 bits, 2 to the power of the bit count otherwise.
  // EIntOverflow when that does not fit 32 bits.
  int32_t ColorCount() const;
  // 40 + 4 x ColorCount; EIntOverflow on overflow.
  int32_t HeaderSize() const;
  // HeaderSize + biSizeImage; EIntOverflow on overflow.
  int32_t DibSize() const;
  // 2, 16 or 256 for 1, 4 or 8 bits, else 0.
  static int32_t ColorsForBits(uint16_t bits);

  // A new palette for the colour table of the given block, or 0 when it has two colours or fewer.
  // Sixteen colours on a palette display take the display's fixed colours instead.
  HPALETTE CreateDibPalette(const void* dib) const;
  // The palette, made from the DIB on the first read and kept (a read that makes none tries again).
  HPALETTE GetPalette();
  // Copies the palette's colours into the DIB's colour table and holds the palette, which the
  // holder then deletes with itself. A palette held before is not deleted.
  void SetPalette(HPALETTE palette);

  // Makes a DIB of the bitmap through the library's IDDBtoDIB. False only for a bitmap without a
  // handle; with the library or its export missing the holder stays as it was, and true is given.
  bool FromBitmap(TBitmap* bitmap, int32_t bits);

private:
  void FreeDib();

  HPALETTE FPalette = 0;
  uint8_t* FDib = nullptr;
};

// One frame to encode: its DIB (a global memory block, unlocked) and the values handed to the
// library for it. The Setting and Option fields are answered to the library's frame query as they
// are (FrameCallback.cpp), Setting4 as the encoding's loop count.
struct TMyGifAnimation {
  std::string Name;
  uint16_t Width = 0;
  uint16_t Height = 0;
  uint8_t NumColors = 0;
  // Disposal: what becomes of the frame's area before the next frame is shown: 0 not said, 1 left
  // in place, 2 cleared to the background, 3 restored to what was there before.
  uint8_t Setting1 = 0;
  uint8_t ColorsUsed = 0;
  TColor Color = 0;
  uint16_t Left = 0;
  uint16_t Top = 0;
  uint16_t FrameWidth = 0;
  uint16_t FrameHeight = 0;
  // Interlace: 1 stores the frame's rows in four interlaced passes, 0 top to bottom.
  uint8_t OptionB = 0;
  // Size of the graphic-control block written before the frame: 4 writes one, which carries the
  // disposal, delay and transparency; 0 writes none, and a viewer then uses its own defaults.
  uint8_t Setting2 = 0;
  // Transparency: 1 makes the pixels of ColorIndex transparent, 0 shows every pixel.
  uint8_t OptionA = 0;
  uint8_t ColorIndex = 0;  // the transparent colour's index
  // Delay after the frame is shown, in hundredths of a second.
  uint16_t Setting3 = 0;
  // Loop count, read from the first frame only: how often an animation of two or more frames
  // repeats, 0 for ever.
  int32_t Setting4 = 0;
  HGLOBAL Dib = 0;
};

using TILProgress = std::function<void(TObject* sender, int32_t progress)>;

// What the last encoding came to. The snapshot command turns a failure into its message.
enum class TGifOutcome {
  None,            // nothing tried yet
  Written,         // the GIF is in the stream
  InvalidInput,    // "Invalid Bitmap" or "Invalid Stream" was shown
  NoStream,        // EncodeToStream without a stream
  NoFrames,
  NoLibrary,       // the library did not load
  NoExport,        // the library has no an_wtgifstreamdib
  NoDib,           // the first frame has no DIB
  NoBuffer,        // no memory for the output
  LibraryFailed,   // a negative code, or no bytes
  CallbackFailed,  // answering the library raised an error
};

// Answer of the callback when answering raised an error; the library then stops.
inline constexpr int16_t kCallbackFailed = -101;

// Where an encoding takes its frames from. The library asks for frame 0, then for each later frame
// in turn (a frame may be asked for again before the next), and it has read a frame's DIB before it
// asks for a later one. Unless an encoding is given another source, the frames the component holds
// are its source.
class IGifFrameSource {
public:
  virtual ~IGifFrameSource() = default;
  // The frames the GIF is announced with, 1 to 32768: no more are asked for.
  virtual int32_t FramesAnnounced() const = 0;
  // Frame `index`, which stays valid until a later frame is asked for; null when the animation has
  // ended before it: for frame 0 there is then nothing to encode, and for a later one the GIF ends
  // with the frame before. An error it throws fails the encoding.
  virtual const TMyGifAnimation* Frame(int32_t index) = 0;
  // The bytes of room the library is given for the GIF, 0 to INT32_MAX, told the first frame's DIB
  // size. The GIF is written whole into that room or not at all.
  virtual int32_t Room(int32_t firstDibSize) const = 0;
};

// The room frames of the first one's DIB size are given: that size and a fifth (rounded to the
// nearest byte), times the frames. EIntOverflow when one frame's room passes 32 bits.
int64_t GifRoom(int32_t firstDibSize, int32_t frames);

class ILBMP2GIF : public TComponent, public TObject {
public:
  explicit ILBMP2GIF(TComponent* owner);
  ~ILBMP2GIF() override;

  // Replaces the frames and comments held by one frame of the bitmap (and the comment, when not
  // empty) and encodes it into the stream. Bits 4 asks the library for 4 bits a pixel, anything
  // else for 8.
  void BitmapToGif(TBitmap* bitmap, TMemoryStream* stream, TColor color, bool optionA, uint8_t bits,
                   const std::string& comment, bool optionB);
  // Encodes the frames held and writes the GIF at the stream's position; on any failure the stream
  // is left as it was.
  void EncodeToStream(TMemoryStream* stream);
  // The same with the frames of another source, asked for one by one while the library codes them
  // (the comments stay the component's). The frames held are left as they are.
  void EncodeToStream(TMemoryStream* stream, IGifFrameSource& frames);
  // Drops every frame and comment; each frame's DIB block is freed with its frame.
  void ClearFrames();
  // Adds a frame after the others. The component takes over its DIB block once the frame is in;
  // when adding throws, nothing was added and the block is still the caller's.
  void AddFrame(const TMyGifAnimation& frame);
  int32_t FrameCount() const { return static_cast<int32_t>(FFrames.size()); }
  // A record stays where it is until the frames are cleared.
  const TMyGifAnimation& Frame(int32_t index) const;
  int32_t CommentCount() const { return static_cast<int32_t>(FComments.size()); }
  int32_t CommentIndex() const { return FCommentIndex; }

  // A new unlocked block with the bytes of the given one; 0 for 0, an unknown handle or no memory.
  static HGLOBAL CopyGlobal(HGLOBAL handle);

  // The answer to the library's callback: progress reports go to OnProgress, frame queries are
  // answered from the frames of the encoding under way (those held when none is). 1; -100 for a
  // frame index outside the frames announced; kGifAnswerEnd for a frame after the last.
  int16_t FrameCallback(THrefGlobal* dib, uint16_t* left, uint16_t* top, uint16_t* width, uint16_t* height,
                        uint8_t* setting1, uint8_t* optionB, uint8_t* userInput, uint8_t* lastColorIndex,
                        uint8_t* sortedTable, uint8_t* setting2, uint8_t* ownTable, uint8_t* optionA,
                        uint16_t* setting3, uint8_t* colorIndex, char* comment, int16_t frame, int16_t request);

  const TILProgress& OnProgress() const { return FOnProgress; }
  void SetOnProgress(TILProgress handler) { FOnProgress = std::move(handler); }

  // Lets the library write a transparent frame's pixels with other values that show the same,
  // whichever codes shorter (off: every pixel is written as its frame gives it).
  void SetSameLook(bool on) { FSameLook = on; }
  // Has the library code the pixels with its optimizing coder: smaller, many times slower (off: the
  // greedy coder, as the snapshot uses).
  void SetOptimize(bool on) { FOptimize = on; }

  TGifOutcome Outcome() const { return FOutcome; }
  // The last encoding's failure in words, "" when there was none.
  std::string OutcomeText() const;
  // The library's code for the last encoding that reached it: kGifDone, or a negative code
  // (kGifErrorCapacity: the GIF did not fit its room).
  int16_t LibraryCode() const { return FLibraryCode; }

  // GifCallback keeps here what went wrong while answering the library.
  void NoteCallbackFailure(const std::string& message) { FCallbackError = message; }

private:
  // A frame as the component keeps it: its record and the owner of the record's DIB block.
  struct TOwnedFrame;
  // The frames held, as a source of frames.
  class THeldFrames;

  int32_t FCommentIndex = 0;
  bool FSameLook = false;
  bool FOptimize = false;
  TILProgress FOnProgress;
  // Held by pointer, so a record that Frame gave out stays where it is while frames are added.
  std::vector<std::unique_ptr<TOwnedFrame>> FFrames;
  std::vector<TStringList> FComments;
  // The frames of the encoding under way; null between encodings.
  IGifFrameSource* FSource = nullptr;

  TGifOutcome FOutcome = TGifOutcome::None;
  int16_t FLibraryCode = 0;
  std::string FCallbackError;
};

// The callback handed to the library: answers through FrameCallback of the component in user.
// An error raised while answering is kept for the component's outcome and answered with
// kCallbackFailed, so it never unwinds through the library.
extern "C" int16_t HREFGF32_CDECL GifCallback(THrefGlobal* dib, uint16_t* left, uint16_t* top, uint16_t* width,
                                             uint16_t* height, uint8_t* setting1, uint8_t* optionB,
                                             uint8_t* userInput, uint8_t* lastColorIndex, uint8_t* sortedTable,
                                             uint8_t* setting2, uint8_t* ownTable, uint8_t* optionA,
                                             uint16_t* setting3, uint8_t* colorIndex, char* comment,
                                             int16_t frame, int16_t request, void* user);
