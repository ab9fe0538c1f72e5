// The encoder component ILBMP2GIF against the recording stand-in of the GIF library: the call it
// makes, the outcomes it reports, the output's room, and that each frame's DIB block has one owner
// that frees it on every path (clearing, failed adds and encodings, exceptions, destruction).
#include "GifSpyFixture.h"

#include "Errors.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <utility>
#include <vector>

// Allocations that fail on demand, for an add that runs out of memory half-way: this program's
// operator new counts down on the thread that asked, and the allocation that finds the count at
// 0 throws std::bad_alloc. Every other allocation, and every one while the count is -1, is malloc.
namespace {
thread_local int tAllocationsBeforeFailure = -1;
}  // namespace

void* operator new(std::size_t size) {
  if (tAllocationsBeforeFailure >= 0 && tAllocationsBeforeFailure-- == 0) throw std::bad_alloc();
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return ::operator new(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
// Freed as they were allocated: the memory sanitizer's own delete would take malloc's blocks for
// a mismatch.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

// While it lives, the allocation after the given number of others on this thread fails (once).
class TFailingAllocation {
public:
  explicit TFailingAllocation(int allocationsBefore) { tAllocationsBeforeFailure = allocationsBefore; }
  ~TFailingAllocation() { tAllocationsBeforeFailure = -1; }
  TFailingAllocation(const TFailingAllocation&) = delete;
  TFailingAllocation& operator=(const TFailingAllocation&) = delete;
};

TEST_F(Resources, CopyGlobalMakesAnUnlockedTwin) {
  EXPECT_EQ(ILBMP2GIF::CopyGlobal(0), 0u);
  EXPECT_EQ(ILBMP2GIF::CopyGlobal(0x7654321), 0u);
  const HGLOBAL source = GlobalAlloc(GMEM_MOVEABLE, 333);
  auto* bytes = static_cast<uint8_t*>(GlobalLock(source));
  for (int i = 0; i < 333; ++i) bytes[i] = static_cast<uint8_t>(i * 7);
  GlobalLock(source);  // locked twice by its owner
  const HGLOBAL copy = ILBMP2GIF::CopyGlobal(source);
  ASSERT_NE(copy, 0u);
  EXPECT_NE(copy, source);
  EXPECT_EQ(GlobalSize(copy), 333u);
  EXPECT_EQ(GlobalFlags(copy) & GMEM_LOCKCOUNT, 0u);
  EXPECT_EQ(GlobalFlags(source) & GMEM_LOCKCOUNT, 2u) << "the source's locks are its owner's";
  EXPECT_EQ(std::memcmp(GlobalLock(copy), bytes, 333), 0);
  GlobalUnlock(copy);
  GlobalFree(copy);
  GlobalFree(source);
}

TEST_F(Encoder, OneFrameCallHasTheArgumentsItShould) {
  NextDib(8);  // DibSize 11064
  ILBMP2GIF gif(nullptr);
  gif.BitmapToGif(&FBitmap, &FStream, clBlack, true, 8, "a comment", false);
  const TSpyState& s = Spy();
  ASSERT_EQ(s.StreamCalls, 1);
  EXPECT_EQ(s.Capacity, 13277) << "11064 and a fifth of it, rounded";
  EXPECT_EQ(s.BufferSize, 13277u);
  EXPECT_EQ(s.BufferFlags & GMEM_LOCKCOUNT, 1u) << "a locked movable block";
  EXPECT_EQ(s.LastFrame, 0);
  EXPECT_EQ(s.Width, 100);
  EXPECT_EQ(s.Height, 100);
  EXPECT_EQ(s.Background, 3) << "black's place in the frame's palette";
  EXPECT_EQ(s.Bits, 8);
  EXPECT_EQ(s.Comments, 1);
  EXPECT_EQ(s.Setting4, 0);
  EXPECT_EQ(s.Callback, &GifCallback);
  EXPECT_EQ(s.User, &gif);
  EXPECT_EQ(s.Coder, "unilzw");
  EXPECT_EQ(s.Options, 1);
  EXPECT_EQ(FStream.Size(), 7);
  EXPECT_EQ(std::memcmp(FStream.Memory(), "GIF89a;", 7), 0);
  EXPECT_EQ(gif.Outcome(), TGifOutcome::Written);

  ASSERT_EQ(gif.FrameCount(), 1);
  const TMyGifAnimation& f = gif.Frame(0);
  EXPECT_EQ(f.Name, "Frame 1");
  EXPECT_EQ(f.Width, 100);
  EXPECT_EQ(f.Height, 100);
  EXPECT_EQ(f.FrameWidth, 100);
  EXPECT_EQ(f.FrameHeight, 100);
  EXPECT_EQ(f.NumColors, 255) << "255, not 256";
  EXPECT_EQ(f.ColorsUsed, 255);
  EXPECT_EQ(f.Setting1, 1);
  EXPECT_EQ(f.Setting2, 4);
  EXPECT_EQ(f.Setting3, 0);
  EXPECT_EQ(f.Setting4, 0);
  EXPECT_EQ(f.Left, 0);
  EXPECT_EQ(f.Top, 0);
  EXPECT_EQ(f.OptionA, 1);
  EXPECT_EQ(f.OptionB, 0);
  EXPECT_EQ(f.ColorIndex, 3);
  EXPECT_EQ(f.Color, clBlack);
  EXPECT_NE(f.Dib, 0u);
  EXPECT_EQ(GlobalFlags(f.Dib) & GMEM_LOCKCOUNT, 0u) << "the frame's own copy, unlocked";
  EXPECT_EQ(gif.CommentCount(), 1);
  EXPECT_TRUE(FMessages.empty());
}

TEST_F(Encoder, BitsOtherThanFourAskForEight) {
  const std::pair<uint8_t, int32_t> cases[] = {{1, 8}, {4, 4}, {8, 8}, {24, 8}, {0, 8}, {255, 8}};
  for (const auto& [bits, asked] : cases) {
    NextDib(asked == 4 ? 4 : 8, 0, 100);
    ILBMP2GIF gif(nullptr);
    gif.BitmapToGif(&FBitmap, &FStream, clBlack, false, bits, "", false);
    EXPECT_EQ(Spy().DibBits, asked) << int{bits};
    EXPECT_EQ(gif.Frame(0).NumColors, asked == 4 ? 16 : 255) << int{bits};
    EXPECT_EQ(Spy().Bits, asked) << int{bits};
  }
}

TEST_F(Encoder, SecondCallReplacesTheFirstFrame) {
  ILBMP2GIF gif(nullptr);
  NextDib(8, 0, 100);
  gif.BitmapToGif(&FBitmap, &FStream, clBlack, false, 8, "one", false);
  NextDib(4, 0, 100);
  gif.BitmapToGif(&FBitmap, &FStream, clBlack, false, 4, "", false);
  EXPECT_EQ(gif.FrameCount(), 1);
  EXPECT_EQ(gif.CommentCount(), 0);
  EXPECT_EQ(gif.Frame(0).NumColors, 16);
  EXPECT_EQ(FStream.Size(), 14) << "each encoding is written at the stream's position";
}

TEST_F(Encoder, InvalidBitmapOrStreamIsShownAndChangesNothing) {
  ILBMP2GIF gif(nullptr);
  NextDib(8, 0, 100);
  gif.BitmapToGif(&FBitmap, &FStream, clBlack, false, 8, "kept", false);
  TBitmap empty;
  gif.BitmapToGif(&empty, &FStream, clBlack, false, 8, "", false);
  gif.BitmapToGif(nullptr, &FStream, clBlack, false, 8, "", false);
  gif.BitmapToGif(&FBitmap, nullptr, clBlack, false, 8, "", false);
  EXPECT_EQ(FMessages, (std::vector<std::string>{"Invalid Bitmap", "Invalid Bitmap", "Invalid Stream"}));
  EXPECT_EQ(gif.FrameCount(), 1);
  EXPECT_EQ(gif.CommentCount(), 1);
  EXPECT_EQ(Spy().StreamCalls, 1);
  EXPECT_EQ(Spy().DibCalls, 1);
  EXPECT_EQ(gif.Outcome(), TGifOutcome::InvalidInput);
}

TEST_F(Encoder, NegativeCodeWritesNothing) {
  NextDib(8, 0, 100);
  FStream.Write("old", 3);
  Spy().Code = kGifErrorCapacity;
  ILBMP2GIF gif(nullptr);
  gif.BitmapToGif(&FBitmap, &FStream, clBlack, false, 8, "", false);
  EXPECT_EQ(FStream.Size(), 3);
  EXPECT_EQ(gif.Outcome(), TGifOutcome::LibraryFailed);
  EXPECT_EQ(gif.OutcomeText(), "the GIF library stopped with code -3 (the GIF did not fit the buffer)");
}

TEST_F(Encoder, ALengthBeyondTheBufferIsNotBelieved) {
  NextDib(8, 0, 100);
  Spy().ReportedSize = 1000000;
  ILBMP2GIF gif(nullptr);
  gif.BitmapToGif(&FBitmap, &FStream, clBlack, false, 8, "", false);
  EXPECT_EQ(FStream.Size(), 0);
  EXPECT_EQ(gif.Outcome(), TGifOutcome::LibraryFailed);
}

TEST_F(Encoder, NoDibMeansNoBufferAndNoCall) {
  Spy().DibToReturn = 0;
  ILBMP2GIF gif(nullptr);
  gif.BitmapToGif(&FBitmap, &FStream, clBlack, false, 8, "", false);
  EXPECT_EQ(Spy().StreamCalls, 0) << "a capacity of 0 gets no buffer";
  EXPECT_EQ(FStream.Size(), 0);
  EXPECT_EQ(gif.Outcome(), TGifOutcome::NoDib);
  EXPECT_EQ(gif.FrameCount(), 1);
  EXPECT_EQ(gif.Frame(0).Dib, 0u);
}

TEST_F(Encoder, EncodeWithoutStreamOrFramesDoesNothing) {
  ILBMP2GIF gif(nullptr);
  gif.EncodeToStream(&FStream);
  EXPECT_EQ(gif.Outcome(), TGifOutcome::NoFrames);
  gif.EncodeToStream(nullptr);
  EXPECT_EQ(gif.Outcome(), TGifOutcome::NoStream);
  EXPECT_EQ(Spy().StreamCalls, 0);
}

TEST_F(Encoder, OverflowSizingTheBufferRaisesAfterTheLibraryIsReleased) {
  ILBMP2GIF gif(nullptr);
  TMyGifAnimation frame;
  frame.Dib = MakeDibBlock(EightBit(0, 2000000000u));  // fits 32 bits; with a fifth more it does not
  gif.AddFrame(frame);
  EXPECT_THROW(gif.EncodeToStream(&FStream), EIntOverflow);
  EXPECT_EQ(Spy().StreamCalls, 0);
  EXPECT_EQ(gif.Outcome(), TGifOutcome::None);
  // The fixture checks that the library was released.
}

TEST_F(Encoder, ManyFramesShareOneBufferAndAnswerByIndex) {
  ILBMP2GIF gif(nullptr);
  for (int i = 0; i < 3; ++i) {
    TMyGifAnimation frame;
    frame.Dib = MakeDibBlock(EightBit(0, i == 0 ? 10000 : 50));
    frame.Left = static_cast<uint16_t>(10 * i);
    frame.Top = static_cast<uint16_t>(i);
    frame.FrameWidth = 20;
    frame.FrameHeight = 30;
    frame.Setting3 = static_cast<uint16_t>(100 + i);
    frame.Setting4 = i == 0 ? 5 : 0;
    gif.AddFrame(frame);
  }
  Spy().Script = {{2, kGifRequestFrame}, {0, kGifRequestFrame}};
  gif.EncodeToStream(&FStream);
  const TSpyState& s = Spy();
  EXPECT_EQ(s.Capacity, 13277 * 3) << "room for each frame as large as the first";
  EXPECT_EQ(s.LastFrame, 2);
  EXPECT_EQ(s.Setting4, 5) << "the first frame's";
  ASSERT_EQ(s.Queries.size(), 2u);
  EXPECT_EQ(s.Queries[0].Left, 20);
  EXPECT_EQ(s.Queries[0].Top, 2);
  EXPECT_EQ(s.Queries[0].Setting3, 102);
  EXPECT_EQ(s.Queries[0].Dib, gif.Frame(2).Dib);
  EXPECT_EQ(s.Queries[1].Dib, gif.Frame(0).Dib);
  EXPECT_EQ(gif.Outcome(), TGifOutcome::Written);
}

TEST_F(Encoder, ALongAnimationOfSmallFramesGetsRoomForEachFrame) {
  // A large first frame times twenty frames is past 32 bits; each frame's own size is not.
  ILBMP2GIF gif(nullptr);
  for (int i = 0; i < 20; ++i) {
    TMyGifAnimation frame;
    frame.Dib = MakeDibBlock(EightBit(0, i == 0 ? 100000000u : 50u));
    gif.AddFrame(frame);
  }
  gif.EncodeToStream(&FStream);
  EXPECT_EQ(Spy().Capacity, 120001277 + 19 * 1337) << "100001064 and a fifth, then 1114 and a fifth for each other";
  EXPECT_EQ(gif.Outcome(), TGifOutcome::Written);
}

TEST_F(Encoder, ClearFramesFreesBlocksStillLocked) {
  ILBMP2GIF gif(nullptr);
  TMyGifAnimation frame;
  frame.Dib = MakeDibBlock(EightBit(4));
  GlobalLock(frame.Dib);
  gif.AddFrame(frame);
  frame.Dib = MakeDibBlock(EightBit(4));
  gif.AddFrame(frame);
  const int32_t blocks = LiveGlobalBlocks();
  gif.ClearFrames();
  EXPECT_EQ(gif.FrameCount(), 0);
  EXPECT_EQ(LiveGlobalBlocks(), blocks - 2);
}

// ---- one owner for each frame's block -------------------------------------------------------------

// The platform layer hands out no handle twice (not before 2^32 of them), so a freed block reads as
// an unknown handle from then on.
bool Alive(HGLOBAL block) { return (GlobalFlags(block) & GMEM_INVALID_HANDLE) == 0; }
UINT Locks(HGLOBAL block) { return GlobalFlags(block) & GMEM_LOCKCOUNT; }

// Adds frames made by hand, each with a small 8-bit DIB; gives their blocks in order.
std::vector<HGLOBAL> AddFrames(ILBMP2GIF& gif, int count) {
  std::vector<HGLOBAL> blocks;
  for (int i = 0; i < count; ++i) {
    TMyGifAnimation frame;
    frame.Dib = MakeDibBlock(EightBit(4, 100));
    frame.FrameWidth = 1;
    frame.FrameHeight = 1;
    gif.AddFrame(frame);
    blocks.push_back(frame.Dib);
  }
  return blocks;
}

TEST_F(Encoder, ClearingFreesEveryFramesBlockAndTheComponentGoesOn) {
  ILBMP2GIF gif(nullptr);
  NextDib(8, 0, 100);
  gif.BitmapToGif(&FBitmap, &FStream, clBlack, false, 8, "a comment", false);
  std::vector<HGLOBAL> blocks = AddFrames(gif, 2);
  blocks.insert(blocks.begin(), gif.Frame(0).Dib);
  GlobalLock(blocks[2]);
  GlobalLock(blocks[2]);  // locked twice: freed all the same
  const int32_t live = LiveGlobalBlocks();
  gif.ClearFrames();
  EXPECT_EQ(gif.FrameCount(), 0);
  EXPECT_EQ(gif.CommentCount(), 0);
  for (HGLOBAL block : blocks) EXPECT_FALSE(Alive(block)) << block;
  EXPECT_EQ(LiveGlobalBlocks(), live - 3);

  NextDib(8, 0, 100);
  gif.BitmapToGif(&FBitmap, &FStream, clBlack, false, 8, "", false);
  EXPECT_EQ(gif.Outcome(), TGifOutcome::Written);
  EXPECT_EQ(gif.FrameCount(), 1);
}

TEST_F(Encoder, DestructionFreesEveryFramesBlock) {
  const int32_t live = LiveGlobalBlocks();
  std::vector<HGLOBAL> blocks;
  {
    ILBMP2GIF gif(nullptr);
    NextDib(8, 0, 100);
    gif.BitmapToGif(&FBitmap, &FStream, clBlack, false, 8, "a comment", false);
    blocks = AddFrames(gif, 3);
    blocks.push_back(gif.Frame(0).Dib);
    GlobalLock(blocks[0]);
    EXPECT_EQ(LiveGlobalBlocks(), live + 4) << "the library's DIB is gone; the frame has its own copy";
    for (HGLOBAL block : blocks) EXPECT_TRUE(Alive(block)) << block;
  }
  for (HGLOBAL block : blocks) EXPECT_FALSE(Alive(block)) << block;
  EXPECT_EQ(LiveGlobalBlocks(), live);
}

// Every allocation the add makes is made to fail in turn, until one add gets through.
TEST_F(Encoder, AnAddThatFailsLeavesTheBlockWithTheCallerAndTheFramesAsTheyWere) {
  ILBMP2GIF gif(nullptr);
  const std::vector<HGLOBAL> held = AddFrames(gif, 1);  // the list is full: the next add grows it
  TMyGifAnimation frame;
  frame.Name = std::string(100, 'n');  // too long to be kept without memory of its own
  frame.Setting3 = 7;
  frame.Dib = MakeDibBlock(EightBit(4, 100));
  int failures = 0;
  for (int allocation = 0;; ++allocation) {
    try {
      const TFailingAllocation failing(allocation);
      gif.AddFrame(frame);
      break;
    } catch (const std::bad_alloc&) {
      ++failures;
    }
    EXPECT_EQ(gif.FrameCount(), 1) << allocation;
    EXPECT_TRUE(Alive(frame.Dib)) << "still the caller's, to free or to add again: " << allocation;
    EXPECT_EQ(gif.Frame(0).Dib, held[0]) << allocation;
    EXPECT_TRUE(Alive(held[0])) << allocation;
  }
  ASSERT_GT(failures, 0) << "no allocation of the add was made to fail";
  ASSERT_EQ(gif.FrameCount(), 2);
  EXPECT_EQ(gif.Frame(1).Dib, frame.Dib) << "the block itself, not a copy";
  EXPECT_EQ(gif.Frame(1).Name, frame.Name);
  EXPECT_EQ(gif.Frame(1).Setting3, 7);
  // Now the component's: the fixture sees it freed with the component.
}

TEST_F(Encoder, ARecordGivenOutStaysWhereItIsWhileFramesAreAdded) {
  ILBMP2GIF gif(nullptr);
  const std::vector<HGLOBAL> first = AddFrames(gif, 1);
  const TMyGifAnimation& record = gif.Frame(0);
  AddFrames(gif, 64);
  EXPECT_EQ(&record, &gif.Frame(0));
  EXPECT_EQ(record.Dib, first[0]);
}

TEST_F(Encoder, TheLibraryIsGivenEachFramesOwnBlockAndLeavesItUnlocked) {
  ILBMP2GIF gif(nullptr);
  const std::vector<HGLOBAL> blocks = AddFrames(gif, 3);
  Spy().Script = {{0, kGifRequestFrame}, {1, kGifRequestFrame}, {2, kGifRequestFrame}};
  gif.EncodeToStream(&FStream);
  EXPECT_EQ(gif.Outcome(), TGifOutcome::Written);
  ASSERT_EQ(Spy().Queries.size(), 3u);
  for (size_t i = 0; i < blocks.size(); ++i) {
    EXPECT_EQ(Spy().Queries[i].Dib, blocks[i]) << i;
    EXPECT_EQ(Locks(blocks[i]), 0u) << i;
  }
}

// An encoding that fails gives back its buffer, the heads it measured and the library, and
// keeps every frame as it was for another try.
TEST_F(Encoder, AFailedEncodingGivesBackWhatItTookAndKeepsTheFrames) {
  struct TCase {
    const char* Name;
    std::function<void(TSpyState&)> Arrange;
    TGifOutcome Outcome;
  };
  const TCase cases[] = {
      {"negative code", [](TSpyState& s) { s.Code = kGifErrorCapacity; }, TGifOutcome::LibraryFailed},
      {"no bytes", [](TSpyState& s) { s.Output.clear(); }, TGifOutcome::LibraryFailed},
      {"a length beyond the buffer", [](TSpyState& s) { s.ReportedSize = 1000000; }, TGifOutcome::LibraryFailed},
      {"a comment that is not there",
       [](TSpyState& s) {
         s.Script = {{0, kGifRequestFrameAndComment}};
         s.Code = kGifErrorCallback;
       },
       TGifOutcome::CallbackFailed},
  };
  for (const TCase& c : cases) {
    ILBMP2GIF gif(nullptr);
    const std::vector<HGLOBAL> blocks = AddFrames(gif, 2);
    Spy() = TSpyState{};
    Spy().Output = {'G', 'I', 'F'};
    c.Arrange(Spy());
    const int32_t live = LiveGlobalBlocks();
    const int32_t modules = LoadedModules();
    gif.EncodeToStream(&FStream);
    EXPECT_EQ(gif.Outcome(), c.Outcome) << c.Name;
    EXPECT_EQ(FStream.Size(), 0) << c.Name;
    EXPECT_EQ(LiveGlobalBlocks(), live) << c.Name << ": the buffer or a measured head left behind";
    EXPECT_EQ(LoadedModules(), modules) << c.Name;
    ASSERT_EQ(gif.FrameCount(), 2) << c.Name;
    for (size_t i = 0; i < blocks.size(); ++i) {
      EXPECT_EQ(gif.Frame(static_cast<int32_t>(i)).Dib, blocks[i]) << c.Name;
      EXPECT_TRUE(Alive(blocks[i])) << c.Name;
      EXPECT_EQ(Locks(blocks[i]), 0u) << c.Name;
    }
  }
}

// An error raised half-way through the encoding, after the library is loaded or before.
TEST_F(Encoder, AnExceptionWhileEncodingGivesBackWhatItTookAndKeepsTheFrames) {
  struct TCase {
    const char* Name;
    uint32_t FirstSizeImage;
    int32_t Overflowing;  // the frame whose colour table needs more than 32 bits of bytes
  };
  const TCase cases[] = {{"measuring the first frame, before the library is loaded", 100, 0},
                         {"measuring a later frame for the output's room, with the library loaded", 1500000000u, 1}};
  for (const TCase& c : cases) {
    ILBMP2GIF gif(nullptr);
    std::vector<HGLOBAL> blocks;
    for (int32_t i = 0; i < 2; ++i) {
      TMyGifAnimation frame;
      const uint32_t sizeImage = i == 0 ? c.FirstSizeImage : 100;
      frame.Dib = MakeDibBlock(i == c.Overflowing ? EightBit(0x20000000u) : EightBit(0, sizeImage));
      gif.AddFrame(frame);
      blocks.push_back(frame.Dib);
    }
    const int32_t live = LiveGlobalBlocks();
    const int32_t objects = LiveGdiObjects();
    const int32_t modules = LoadedModules();
    EXPECT_THROW(gif.EncodeToStream(&FStream), EIntOverflow) << c.Name;
    EXPECT_EQ(Spy().StreamCalls, 0) << c.Name;
    EXPECT_EQ(LiveGlobalBlocks(), live) << c.Name << ": a measured head left behind";
    EXPECT_EQ(LiveGdiObjects(), objects) << c.Name;
    EXPECT_EQ(LoadedModules(), modules) << c.Name;
    ASSERT_EQ(gif.FrameCount(), 2) << c.Name;
    for (HGLOBAL block : blocks) {
      EXPECT_TRUE(Alive(block)) << c.Name;
      EXPECT_EQ(Locks(block), 0u) << c.Name;
    }
  }
}

TEST_F(Encoder, AnExceptionInBitmapToGifGivesBackTheLibrarysDibAndTheOldFrames) {
  const int32_t live = LiveGlobalBlocks();
  ILBMP2GIF gif(nullptr);
  NextDib(8, 0, 100);
  gif.BitmapToGif(&FBitmap, &FStream, clBlack, false, 8, "", false);
  const HGLOBAL old = gif.Frame(0).Dib;
  NextDib(8, 0x20000000u, 100);  // its palette would need more than 32 bits of bytes
  const HGLOBAL fromLibrary = Spy().DibToReturn;
  EXPECT_THROW(gif.BitmapToGif(&FBitmap, &FStream, clBlack, false, 8, "", false), EIntOverflow);
  EXPECT_EQ(gif.FrameCount(), 0);
  EXPECT_FALSE(Alive(old));
  EXPECT_FALSE(Alive(fromLibrary));
  EXPECT_EQ(LiveGlobalBlocks(), live) << "no frame copy made without an owner";
}

// Frames from a source of their own: a list of records with a room and an announced count, which
// keeps the indexes it was asked for and may throw or end the animation at a given frame.
class TListSource final : public IGifFrameSource {
public:
  std::vector<TMyGifAnimation> Frames;
  int32_t Announced = 0;
  int32_t RoomGiven = 0;
  int32_t ThrowAt = -1;
  mutable int32_t FirstDibSizeTold = -1;
  std::vector<int32_t> Asked;

  int32_t FramesAnnounced() const override { return Announced; }
  const TMyGifAnimation* Frame(int32_t index) override {
    Asked.push_back(index);
    if (index == ThrowAt) throw Exception("the frame could not be made");
    return index < static_cast<int32_t>(Frames.size()) ? &Frames[static_cast<size_t>(index)] : nullptr;
  }
  int32_t Room(int32_t firstDibSize) const override {
    FirstDibSizeTold = firstDibSize;
    return RoomGiven;
  }
};

class SourceEncoder : public Encoder {
protected:
  void TearDown() override {
    for (const TMyGifAnimation& f : FSource.Frames) GlobalFree(f.Dib);
    Encoder::TearDown();
  }
  void AddToSource(int count) {
    for (int i = 0; i < count; ++i) {
      TMyGifAnimation frame;
      frame.Dib = MakeDibBlock(EightBit(0, 100));
      frame.Left = static_cast<uint16_t>(i);
      frame.FrameWidth = 1;
      frame.FrameHeight = 1;
      frame.Setting3 = static_cast<uint16_t>(7 * (i + 1));
      FSource.Frames.push_back(frame);
    }
  }
  TListSource FSource;
};

// The call is the one for the frames announced, with the room the source gives; each query is
// answered from the source's frame of that index, and the frames held stay out of it.
TEST_F(SourceEncoder, FramesComeFromTheSourceGiven) {
  ILBMP2GIF gif(nullptr);
  const std::vector<HGLOBAL> held = AddFrames(gif, 1);
  AddToSource(3);
  FSource.Announced = 3;
  FSource.RoomGiven = 5000;
  Spy().Script = {{0, kGifRequestFrame}, {1, kGifRequestFrame}, {2, kGifRequestFrame}};
  gif.EncodeToStream(&FStream, FSource);
  const TSpyState& s = Spy();
  EXPECT_EQ(gif.Outcome(), TGifOutcome::Written) << gif.OutcomeText();
  EXPECT_EQ(s.LastFrame, 2);
  EXPECT_EQ(s.Capacity, 5000) << "the source's room";
  EXPECT_EQ(FSource.FirstDibSizeTold, 40 + 4 * 256 + 100) << "told the first frame's DIB size";
  ASSERT_EQ(s.Queries.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(s.Queries[i].Answer, 1) << i;
    EXPECT_EQ(s.Queries[i].Dib, FSource.Frames[static_cast<size_t>(i)].Dib) << i;
    EXPECT_EQ(s.Queries[i].Left, i) << i;
    EXPECT_EQ(s.Queries[i].Setting3, 7 * (i + 1)) << i;
  }
  EXPECT_EQ(gif.FrameCount(), 1);
  EXPECT_TRUE(Alive(held[0])) << "the frames held are left as they are";

  Spy().Queries.clear();
  Spy().Script = {{0, kGifRequestFrame}};
  gif.EncodeToStream(&FStream);
  ASSERT_EQ(Spy().Queries.size(), 1u);
  EXPECT_EQ(Spy().Queries[0].Dib, held[0]) << "the next encoding is of the frames held again";
}

// A source with fewer frames than it announced ends the animation where they end; one without a
// first frame has nothing to encode; a source that throws fails the encoding with its reason.
TEST_F(SourceEncoder, TheSourceEndsOrFailsTheAnimation) {
  ILBMP2GIF gif(nullptr);
  AddToSource(2);
  FSource.Announced = 4;
  FSource.RoomGiven = 5000;
  Spy().Script = {{0, kGifRequestFrame}, {1, kGifRequestFrame}, {2, kGifRequestFrame}};
  gif.EncodeToStream(&FStream, FSource);
  ASSERT_EQ(Spy().Queries.size(), 3u);
  EXPECT_EQ(Spy().LastFrame, 3) << "four frames were announced";
  EXPECT_EQ(Spy().Queries[1].Answer, 1);
  EXPECT_EQ(Spy().Queries[2].Answer, kGifAnswerEnd) << "the animation ends with the frame before";
  EXPECT_EQ(Spy().Queries[2].Dib, kSpyLong) << "nothing written for a frame that is not there";
  EXPECT_EQ(gif.Outcome(), TGifOutcome::Written);

  TListSource empty;
  empty.Announced = 3;
  Spy().StreamCalls = 0;
  gif.EncodeToStream(&FStream, empty);
  EXPECT_EQ(gif.Outcome(), TGifOutcome::NoFrames);
  EXPECT_EQ(Spy().StreamCalls, 0);

  Spy().Queries.clear();
  FSource.ThrowAt = 1;
  Spy().Code = kGifErrorCallback;  // as the library stops at a negative answer
  gif.EncodeToStream(&FStream, FSource);
  ASSERT_EQ(Spy().Queries.size(), 3u);
  EXPECT_EQ(Spy().Queries[1].Answer, kCallbackFailed);
  EXPECT_EQ(gif.Outcome(), TGifOutcome::CallbackFailed);
  EXPECT_EQ(gif.OutcomeText(), "answering the GIF library failed: the frame could not be made");
}

// The library's code stays readable after the encoding: a GIF too large for its room is told
// apart from other failures.
TEST_F(SourceEncoder, ARoomTooSmallIsToldApart) {
  ILBMP2GIF gif(nullptr);
  AddToSource(1);
  FSource.Announced = 1;
  FSource.RoomGiven = 10;
  Spy().Script = {{0, kGifRequestFrame}};
  Spy().Code = kGifErrorCapacity;
  gif.EncodeToStream(&FStream, FSource);
  EXPECT_EQ(gif.Outcome(), TGifOutcome::LibraryFailed);
  EXPECT_EQ(gif.LibraryCode(), kGifErrorCapacity);
  EXPECT_EQ(gif.OutcomeText(), "the GIF library stopped with code -3 (the GIF did not fit the buffer)");
}

}  // namespace
