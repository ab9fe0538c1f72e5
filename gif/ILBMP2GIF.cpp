/*
 * Holds frames and comments and encodes them to a GIF in memory with a library loaded at run time.
 * EncodeToStream measures the first frame, loads the library, reserves a buffer and lets the
 * library fill it while GifCallback supplies the frames; the stream is written only after the
 * result has passed its checks. Each early return leaves its reason in FOutcome, which OutcomeText
 * puts into words. Held frames own their DIB blocks, so measuring works on copies.
 */
#include "ILGifBmp.h"

#include "Checked.h"
#include "FrameDib.h"
#include "Errors.h"
#include "Gdi.h"
#include "HeldFrames.h"
#include "OwnedFrame.h"
#include "Release.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// What a frame's DIB tells about it, read through a holder of a copy of the block's head, so the
// frame's own block is never adopted (the holder frees what it holds).
struct TDibFacts {
  int32_t Size = 0;
  int32_t BitCount = 0;
  UINT NearestIndex = 0;
};

TDibFacts MeasureFrame(const TMyGifAnimation& frame) {
  ILTDib holder;
  holder.SetDib(GlobalLock(CopyDibHead(frame.Dib)));
  TDibFacts facts;
  // The size follows from the header and colour table, so it describes the full DIB although the
  // holder has only the head.
  facts.Size = holder.DibSize();
  facts.NearestIndex = GetNearestPaletteIndex(holder.GetPalette(), ColorToRGB(frame.Color));
  facts.BitCount = holder.BitCount();
  return facts;
}

// size + size / 5 rounded to the nearest integer (a half cannot occur).
int64_t WithFifth(int64_t dibSize) { return dibSize + dibSize / 5 + (dibSize % 5 >= 3 ? 1 : 0); }

const char* LibraryCodeText(int16_t code) {
  switch (code) {
    case kGifErrorArgument: return "an argument was out of range";
    case kGifErrorCoder: return "the coder was not accepted";
    case kGifErrorCapacity: return "the GIF did not fit the buffer";
    case kGifErrorCallback: return "the frame values were refused";
    case kGifErrorDib: return "a frame's bitmap could not be read";
    case kGifErrorFrameValue: return "a frame value was out of range";
    case kGifErrorPixel: return "a pixel had no colour";
    case kGifErrorMemory: return "the library ran out of memory";
    default: return "an error inside the library";
  }
}

}  // namespace

// A first DIB of 1003 bytes needs 1003 + 200 + 1 = 1204, so ten frames get 12040. The product
// stays in 64 bits for the caller to judge; only a single frame's room beyond 32 bits throws.
int64_t GifRoom(int32_t firstDibSize, int32_t frames) {
  const int64_t first = WithFifth(firstDibSize);
  if (first > INT32_MAX) throw EIntOverflow();
  return first * frames;
}

// The first frame's room times the frames. A long animation of small changed rectangles would not
// fit 32 bits so; it gets the same for each frame's own DIB instead, up to the largest room the
// library can be given.
int32_t ILBMP2GIF::THeldFrames::Room(int32_t firstDibSize) const {
  const int32_t frames = FGif.FrameCount();
  const int64_t all = GifRoom(firstDibSize, frames);
  if (all <= INT32_MAX) return static_cast<int32_t>(all);
  // Frame 0 is already counted here, so the loop starts at 1. For example, 1,200,000 bytes need
  // 1,440,000, and 2000 frames of that would pass the 32-bit limit. The loop stops measuring once
  // the limit is reached.
  int64_t total = WithFifth(firstDibSize);
  for (int32_t i = 1; i < frames && total < INT32_MAX; ++i) total += WithFifth(MeasureFrame(FGif.Frame(i)).Size);
  return static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX));
}

ILBMP2GIF::ILBMP2GIF(TComponent* owner) : TComponent(owner) {}

ILBMP2GIF::~ILBMP2GIF() = default;

void ILBMP2GIF::EncodeToStream(TMemoryStream* stream) {
  THeldFrames held(*this);
  EncodeToStream(stream, held);
}

void ILBMP2GIF::EncodeToStream(TMemoryStream* stream, IGifFrameSource& frames) {
  FOutcome = TGifOutcome::None;  // stays so when an error leaves before the end
  FCallbackError.clear();
  FLibraryCode = 0;
  if (stream == nullptr) {
    FOutcome = TGifOutcome::NoStream;
    return;
  }
  const int32_t count = frames.FramesAnnounced();
  // A source that announces frames but delivers no first one is treated like an empty one.
  const TMyGifAnimation* const first = count > 0 ? frames.Frame(0) : nullptr;
  if (first == nullptr) {
    FOutcome = TGifOutcome::NoFrames;
    return;
  }
  // The last frame's index travels as a 16-bit number.
  const auto lastFrame = static_cast<int16_t>(RangeCheck(count - 1, 0, 32767));
  const TDibFacts facts = MeasureFrame(*first);
  // FrameCallback moves this index on with each comment, so without the reset a second encoding
  // would run past the list.
  FCommentIndex = 0;

  // Declared before the buffer and the source guard, so it is destroyed after them, and the entry
  // point stays loaded for the whole call.
  TModuleRelease library;
  void* proc = nullptr;
  if (!LoadDllProc(library.Module, kGifLibrary, "an_wtgifstreamdib", proc)) {
    FOutcome = ModuleLoaded(library.Module) ? TGifOutcome::NoExport : TGifOutcome::NoLibrary;
    return;
  }
  const auto encode = reinterpret_cast<THrefGifStream>(proc);
  const int32_t capacity = frames.Room(facts.Size);
  const TLockedBlock buffer(GMEM_MOVEABLE, static_cast<SIZE_T>(capacity));
  if (buffer.Data() == nullptr) {
    // For the held frames a first DIB of size zero also makes the room zero, so the picture is
    // blamed here rather than memory.
    FOutcome = facts.Size == 0 ? TGifOutcome::NoDib : TGifOutcome::NoBuffer;
    return;
  }
  // The callback answers from these frames for as long as the library runs.
  struct TSourceFor {
    IGifFrameSource*& Source;
    // The destructor clears the source on every way out, exceptions included, so FSource never
    // outlives the frames it points to.
    TSourceFor(IGifFrameSource*& source, IGifFrameSource& frames) : Source(source) { Source = &frames; }
    ~TSourceFor() { Source = nullptr; }
  } during(FSource, frames);
  // Goes in as the room available and comes back as the number of bytes produced.
  int32_t size = capacity;
  const int16_t code = encode(buffer.Data(), &size, lastFrame, first->Width, first->Height,
                              static_cast<uint16_t>(facts.NearestIndex), static_cast<uint16_t>(facts.BitCount),
                              CommentCount(), first->Setting4, GifCallback, this,
                              FOptimize ? kGifCoderOptimizing : kGifCoderGreedy,
                              kGifOptionScreenTable | (FSameLook ? kGifOptionSameLook : 0));
  FLibraryCode = code;
  // A code that is not negative is not enough: the size must also lie within the buffer before it
  // is used for the write.
  if (code < 0 || size <= 0 || size > capacity) {
    // A noted callback error comes first, because it names the cause where the library has only a
    // code.
    FOutcome = !FCallbackError.empty() ? TGifOutcome::CallbackFailed : TGifOutcome::LibraryFailed;
    return;
  }
  stream->Write(buffer.Data(), size);
  FOutcome = TGifOutcome::Written;
}

void ILBMP2GIF::ClearFrames() {
  FFrames.clear();
  FComments.clear();
}

void ILBMP2GIF::AddFrame(const TMyGifAnimation& frame) {
  auto owned = std::make_unique<TOwnedFrame>();
  owned->Record = frame;
  FFrames.push_back(std::move(owned));
  // Only now, when nothing can throw any more: until here the block stayed the caller's.
  FFrames.back()->Own(frame.Dib);
}

// The reference stays good while further frames are added, since the list holds pointers to the
// records, but not past ClearFrames.
const TMyGifAnimation& ILBMP2GIF::Frame(int32_t index) const {
  if (index < 0 || static_cast<size_t>(index) >= FFrames.size()) throw EListError(index);
  return FFrames[static_cast<size_t>(index)]->Record;
}

HGLOBAL CopyDibHead(HGLOBAL dib) {
  if (dib == 0 || (GlobalFlags(dib) & GMEM_INVALID_HANDLE) != 0) return 0;
  const auto* source = static_cast<const uint8_t*>(GlobalLock(dib));
  if (source == nullptr) return 0;
  const uint64_t size = GlobalSize(dib);
  // A block too short for a header is copied whole.
  uint64_t head = size;
  if (size >= sizeof(BITMAPINFOHEADER)) {
    BITMAPINFOHEADER h;
    std::memcpy(&h, source, sizeof h);
    // A colour count in the header wins; otherwise the bit depth decides. An 8-bit DIB has 256
    // entries of 4 bytes, so its head is 40 + 1024 = 1064 bytes. An unexpected depth takes the
    // whole block.
    const uint64_t colors = h.biClrUsed != 0 ? h.biClrUsed
                            : (h.biBitCount == 24 || h.biBitCount == 32) ? 0
                            : h.biBitCount < 31 ? uint64_t{1} << h.biBitCount
                                                 : size;
    // The header may claim more colours than the block holds, so the copy ends with the block.
    head = std::min(size, sizeof h + 4 * colors);
  }
  // GHND zero-fills, which gives a short block a header of zeros past its own bytes.
  const HGLOBAL copy = GlobalAlloc(GHND, std::max<uint64_t>(head, sizeof(BITMAPINFOHEADER)));
  if (void* target = GlobalLock(copy)) {
    std::memcpy(target, source, head);
    GlobalUnlock(copy);
  }
  GlobalUnlock(dib);
  return copy;
}

// The caller owns the returned block and the original stays with its holder; 0 means there was no
// valid block or no memory.
HGLOBAL ILBMP2GIF::CopyGlobal(HGLOBAL handle) {
  if (handle == 0 || (GlobalFlags(handle) & GMEM_INVALID_HANDLE) != 0) return 0;
  const SIZE_T size = GlobalSize(handle);
  // Not zero-filled first: every byte is copied over at once.
  const HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, size);
  if (copy == 0) return 0;
  void* target = GlobalLock(copy);
  const void* source = GlobalLock(handle);
  if (target != nullptr && source != nullptr) std::memcpy(target, source, size);
  if (source != nullptr) GlobalUnlock(handle);
  if (target != nullptr) GlobalUnlock(copy);
  return copy;
}

std::string ILBMP2GIF::OutcomeText() const {
  switch (FOutcome) {
    case TGifOutcome::None:
    case TGifOutcome::Written: return "";
    case TGifOutcome::InvalidInput: return "the bitmap or the stream was not valid";
    case TGifOutcome::NoStream: return "there was no stream to write to";
    case TGifOutcome::NoFrames: return "there was no picture to encode";
    case TGifOutcome::NoLibrary:
      return std::string("the GIF library \"") + kGifLibrary + "\" could not be loaded from the program's folder";
    case TGifOutcome::NoExport:
      return std::string("the GIF library \"") + kGifLibrary + "\" has no entry point \"an_wtgifstreamdib\"";
    case TGifOutcome::NoDib: return "the GIF library could not convert the picture";
    case TGifOutcome::NoBuffer: return "there was not enough memory for the GIF";
    case TGifOutcome::LibraryFailed:
      // This happens when the library reported success but the size it returned was refused.
      if (FLibraryCode >= 0) return "the GIF library gave no data";
      return "the GIF library stopped with code " + std::to_string(FLibraryCode) + " (" +
             LibraryCodeText(FLibraryCode) + ")";
    case TGifOutcome::CallbackFailed: return "answering the GIF library failed: " + FCallbackError;
  }
  return "";
}
