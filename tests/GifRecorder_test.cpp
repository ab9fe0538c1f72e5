// Pictures to an animated GIF: what a viewer shows, frame by frame, must be the pictures given,
// while each frame after the first holds only what changed.
#include "GifDecode.h"
#include "GifRecorder.h"

#include "Errors.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

namespace {

constexpr QRgb kFace = qRgb(240, 240, 240);

QImage Plain(int width, int height, QRgb color = kFace) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(color);
  return image;
}

// What a viewer shows after each frame: each frame's opaque pixels drawn over what was there.
std::vector<QImage> Composited(const TDecodedGif& gif) {
  std::vector<QImage> shown;
  QImage screen = Plain(gif.Width, gif.Height, qRgb(0, 0, 0));
  for (const TDecodedFrame& f : gif.Frames) {
    for (int y = 0; y < f.Height; ++y)
      for (int x = 0; x < f.Width; ++x) {
        const size_t i = static_cast<size_t>(y) * f.Width + x;
        if (f.Indexes[i] == f.Transparent) continue;
        screen.setPixel(f.Left + x, f.Top + y, 0xFF000000u | f.Rgb[i]);
      }
    shown.push_back(screen.copy());
    if (f.Disposal >= 2) ADD_FAILURE() << "only frames left in place are made";
  }
  return shown;
}

// What a viewer shows and for how long: each picture with the hundredths of a second it stays, a
// picture shown on and on by consecutive frames counted once with their times added.
struct TShown {
  QImage Picture;
  int Time = 0;
  bool operator==(const TShown& other) const { return Picture == other.Picture && Time == other.Time; }
};

std::vector<TShown> ShownOverTime(const TDecodedGif& gif) {
  std::vector<TShown> shown;
  const std::vector<QImage> pictures = Composited(gif);
  for (size_t i = 0; i < pictures.size(); ++i) {
    if (!shown.empty() && shown.back().Picture == pictures[i])
      shown.back().Time += gif.Frames[i].Delay;
    else
      shown.push_back({pictures[i], gif.Frames[i].Delay});
  }
  return shown;
}

// The same for pictures given one a tick of `delay`.
std::vector<TShown> ShownOverTime(const std::vector<QImage>& pictures, int delay) {
  std::vector<TShown> shown;
  for (const QImage& p : pictures) {
    if (!shown.empty() && shown.back().Picture == p)
      shown.back().Time += delay;
    else
      shown.push_back({p, delay});
  }
  return shown;
}

TDecodedGif Encoded(TGifRecorder& recorder) {
  TMemoryStream stream;
  const std::string failure = recorder.EncodeTo(stream);
  EXPECT_EQ(failure, "");
  return DecodeGif(stream.Memory(), static_cast<size_t>(stream.Size()));
}

// Pictures that change in the ways an animation does: a spot moves, nothing moves, a new colour
// comes, almost everything changes, the whole picture goes back to the start.
std::vector<QImage> Story() {
  std::vector<QImage> pictures;
  QImage p = Plain(40, 30);
  p.setPixel(5, 5, qRgb(255, 0, 0));
  p.setPixel(30, 20, qRgb(0, 0, 255));
  pictures.push_back(p.copy());
  p.setPixel(5, 5, kFace);
  p.setPixel(7, 6, qRgb(255, 0, 0));
  pictures.push_back(p.copy());
  pictures.push_back(p.copy());
  for (int x = 10; x < 20; ++x) p.setPixel(x, 12, qRgb(0, 128, 0));
  pictures.push_back(p.copy());
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x)
      if ((x + y) % 3 == 0) p.setPixel(x, y, qRgb(255, 255, 0));
  pictures.push_back(p.copy());
  pictures.push_back(pictures.front());
  return pictures;
}

// A frame per picture when asked; by default a picture that repeats the one before makes no frame
// of its own, and the frame before stays that much longer.
TEST(GifRecorder, AViewerShowsEveryPictureAsItWas) {
  const std::vector<QImage> pictures = Story();  // its third picture repeats the second
  for (const bool perPicture : {true, false}) {
    TGifRecorder recorder(40, 30, 7);
    recorder.SetFramePerPicture(perPicture);
    for (const QImage& p : pictures) recorder.AddPicture(p);
    EXPECT_EQ(recorder.PictureCount(), 6);
    const TDecodedGif gif = Encoded(recorder);
    ASSERT_TRUE(gif.Ok) << gif.Error;
    EXPECT_EQ(gif.Width, 40);
    EXPECT_EQ(gif.Height, 30);
    EXPECT_EQ(gif.LoopCount, 0);
    const std::vector<int> delays = perPicture ? std::vector<int>{7, 7, 7, 7, 7, 7} : std::vector<int>{7, 14, 7, 7, 7};
    ASSERT_EQ(gif.Frames.size(), delays.size()) << perPicture;
    EXPECT_EQ(recorder.FrameCount(), static_cast<int32_t>(delays.size()));
    const std::vector<QImage> shown = Composited(gif);
    for (size_t i = 0; i < delays.size(); ++i) {
      EXPECT_EQ(shown[i], pictures[perPicture || i < 2 ? i : i + 1]) << "frame " << i << ", " << perPicture;
      EXPECT_EQ(gif.Frames[i].Delay, delays[i]) << i;
      EXPECT_EQ(gif.Frames[i].Disposal, 1) << i;
    }
  }
}

// Merged or not, a viewer shows the same pictures for the same times: a still start, a pause, and
// a pause longer than a frame's longest delay (655.35 s), which takes more than one frame.
TEST(GifRecorder, FramesPerChangeShowWhatFramesPerPictureShow) {
  std::vector<QImage> pictures;
  const auto add = [&pictures](QRgb spot, int times) {
    QImage p = Plain(6, 4);
    p.setPixel(2, 1, spot);
    for (int i = 0; i < times; ++i) pictures.push_back(p);
  };
  add(qRgb(255, 0, 0), 3);
  add(qRgb(0, 0, 255), 1);
  add(qRgb(0, 255, 0), 9400);  // 658 s
  add(qRgb(255, 0, 0), 2);
  std::vector<TShown> shown[2];
  for (const bool perPicture : {false, true}) {
    TGifRecorder recorder(6, 4, 7);
    recorder.SetFramePerPicture(perPicture);
    for (const QImage& p : pictures) recorder.AddPicture(p);
    const TDecodedGif gif = Encoded(recorder);
    ASSERT_TRUE(gif.Ok) << gif.Error;
    for (const TDecodedFrame& f : gif.Frames) EXPECT_LE(f.Delay, 65535);
    if (!perPicture) {
      EXPECT_EQ(gif.Frames.size(), 5u) << "one frame a change, and one more for the long pause";
      EXPECT_EQ(gif.Frames[2].Delay, 65534) << "9362 ticks of 7";
      EXPECT_EQ(gif.Frames[3].Width, 1) << "the rest of the pause: one transparent pixel";
    }
    shown[perPicture] = ShownOverTime(gif);
  }
  EXPECT_TRUE(shown[0] == shown[1]);
  EXPECT_TRUE(shown[0] == ShownOverTime(pictures, 7));
  ASSERT_EQ(shown[0].size(), 4u);
  EXPECT_EQ(shown[0][2].Time, 9400 * 7);
}

// Lines turning about the middle over a plain picture, and small labels at their ends: frames like
// the figure's, on which the optimizing coder finds shorter strings to take.
std::vector<QImage> Turning() {
  std::vector<QImage> pictures;
  for (int n = 0; n < 12; ++n) {
    QImage p = Plain(160, 120);
    for (int line = 0; line < 4; ++line) {
      const double angle = 0.13 * n + 0.8 * line;
      const QRgb color = qRgb(60 * line, 255 - 60 * line, 128);
      int x = 0;
      int y = 0;
      for (int r = -55; r <= 55; ++r) {
        x = 80 + static_cast<int>(r * std::cos(angle));
        y = 60 + static_cast<int>(r * std::sin(angle));
        p.setPixel(x, y, color);
      }
      for (int dy = 0; dy < 5; ++dy)
        for (int dx = 0; dx < 4; ++dx)
          if ((dx + dy + line) % 3 != 0) p.setPixel(std::min(x + dx, 159), std::min(y + dy, 119), qRgb(0, 0, 0));
    }
    pictures.push_back(p);
  }
  return pictures;
}

// With the optimizing coder the viewer shows the very same pictures, from a smaller file; and the
// same pictures make the same bytes again.
TEST(GifRecorder, OptimizingShowsTheSamePicturesFromFewerBytes) {
  for (const auto& pictures : {Story(), Turning()}) {
    const int width = pictures.front().width();
    const int height = pictures.front().height();
    TMemoryStream streams[3];
    for (int run = 0; run < 3; ++run) {
      TGifRecorder recorder(width, height, 7);
      recorder.SetOptimize(run > 0);
      for (const QImage& p : pictures) recorder.AddPicture(p);
      ASSERT_EQ(recorder.EncodeTo(streams[run]), "");
    }
    const TDecodedGif gif = DecodeGif(streams[1].Memory(), static_cast<size_t>(streams[1].Size()));
    ASSERT_TRUE(gif.Ok) << gif.Error;
    EXPECT_TRUE(ShownOverTime(gif) == ShownOverTime(pictures, 7));
    EXPECT_LE(streams[1].Size(), streams[0].Size());
    ASSERT_EQ(streams[2].Size(), streams[1].Size());
    EXPECT_EQ(std::memcmp(streams[1].Memory(), streams[2].Memory(), static_cast<size_t>(streams[1].Size())), 0);
  }
  // Where there are strings to shorten, the file is smaller.
  const std::vector<QImage> turning = Turning();
  TMemoryStream plain, optimized;
  for (TMemoryStream* stream : {&plain, &optimized}) {
    TGifRecorder recorder(160, 120, 7);
    recorder.SetOptimize(stream == &optimized);
    for (const QImage& p : turning) recorder.AddPicture(p);
    ASSERT_EQ(recorder.EncodeTo(*stream), "");
  }
  EXPECT_LT(optimized.Size(), plain.Size());
}

// A picture that brings twenty new colours at once, past the sixteen a 4-bit table holds, on odd
// widths, shows as it was before and after.
TEST(GifRecorder, FramesOfFewAndOfManyColoursShowAsTheyWere) {
  std::vector<QImage> pictures;
  QImage p = Plain(33, 17);
  pictures.push_back(p.copy());
  for (int x = 3; x < 10; ++x) p.setPixel(x, 4, qRgb(10 * x, 0, 0));
  pictures.push_back(p.copy());
  for (int x = 0; x < 20; ++x) p.setPixel(x + 5, 9, qRgb(0, 12 * x, 255));
  pictures.push_back(p.copy());
  p.setPixel(31, 16, qRgb(1, 2, 3));
  pictures.push_back(p.copy());
  TGifRecorder recorder(33, 17, 7);
  for (const QImage& picture : pictures) recorder.AddPicture(picture);
  const TDecodedGif gif = Encoded(recorder);
  ASSERT_TRUE(gif.Ok) << gif.Error;
  ASSERT_EQ(gif.Frames.size(), pictures.size());
  const std::vector<QImage> shown = Composited(gif);
  for (size_t i = 0; i < pictures.size(); ++i) EXPECT_EQ(shown[i], pictures[i]) << "frame " << i;
}

TEST(GifRecorder, LaterFramesHoldOnlyTheChangedRectangle) {
  const std::vector<QImage> pictures = Story();
  TGifRecorder recorder(40, 30, 7);
  recorder.SetFramePerPicture(true);
  for (const QImage& p : pictures) recorder.AddPicture(p);
  struct TPlace {
    int Left, Top, Width, Height;
  };
  const TPlace want[] = {{0, 0, 40, 30}, {5, 5, 3, 2}, {0, 0, 1, 1}, {10, 12, 10, 1}, {0, 0, 40, 30}, {0, 0, 40, 30}};
  int64_t pixels = 0;
  for (int i = 0; i < recorder.FrameCount(); ++i) {
    const TMyGifAnimation& f = recorder.Frame(i);
    EXPECT_EQ(f.Left, want[i].Left) << i;
    EXPECT_EQ(f.Top, want[i].Top) << i;
    EXPECT_EQ(f.FrameWidth, want[i].Width) << i;
    EXPECT_EQ(f.FrameHeight, want[i].Height) << i;
    EXPECT_EQ(f.OptionA, i == 0 ? 0 : 1) << "pixels the viewer shows already may be transparent";
    pixels += int64_t{f.FrameWidth} * f.FrameHeight;
  }
  // The frame list holds those rectangles and their tables, not whole pictures.
  EXPECT_LT(recorder.FrameListBytes(), pixels + recorder.FrameCount() * (40 + 4 * 256 + 4 * 40));
  const TDecodedGif gif = Encoded(recorder);
  ASSERT_TRUE(gif.Ok) << gif.Error;
  for (size_t i = 0; i < gif.Frames.size(); ++i) {
    EXPECT_EQ(gif.Frames[i].Left, want[i].Left) << i;
    EXPECT_EQ(gif.Frames[i].Width, want[i].Width) << i;
    EXPECT_EQ(gif.Frames[i].Height, want[i].Height) << i;
  }
}

TEST(GifRecorder, EachFrameCoversOnlyWhereTheMovingBarWasAndIs) {
  // A bar moving over a plain picture, five pixels a frame: its middle stays.
  TGifRecorder moving(200, 100, 7);
  for (int i = 0; i < 20; ++i) {
    QImage p = Plain(200, 100);
    for (int y = 20; y < 80; ++y)
      for (int x = 10 + 5 * i; x < 20 + 5 * i; ++x) p.setPixel(x, y, qRgb(0, 0, 255));
    moving.AddPicture(p);
  }
  TMemoryStream small;
  ASSERT_EQ(moving.EncodeTo(small), "");
  const TDecodedGif gif = DecodeGif(small.Memory(), static_cast<size_t>(small.Size()));
  ASSERT_TRUE(gif.Ok) << gif.Error;
  // Each frame only covers the bar's old and new place.
  for (size_t i = 1; i < gif.Frames.size(); ++i) EXPECT_EQ(gif.Frames[i].Width, 15) << i;
}

TEST(GifRecorder, OneFrameIsASinglePicture) {
  TGifRecorder recorder(20, 10, 7);
  recorder.AddPicture(Plain(20, 10, qRgb(1, 2, 3)));
  const TDecodedGif gif = Encoded(recorder);
  ASSERT_TRUE(gif.Ok) << gif.Error;
  ASSERT_EQ(gif.Frames.size(), 1u);
  EXPECT_EQ(gif.LoopCount, -1) << "a single picture has no loop block";
  EXPECT_EQ(gif.Frames[0].Rgb, std::vector<uint32_t>(200, 0x010203));
}

TEST(GifRecorder, RefusesWhatItCannotRecord) {
  TGifRecorder recorder(16, 16, 7);
  EXPECT_THROW(recorder.AddPicture(Plain(17, 16)), ERangeError);
  QImage many(16, 16, QImage::Format_RGB32);
  for (int i = 0; i < 256; ++i) many.setPixel(i % 16, i / 16, qRgb(i, 255 - i, i / 2));
  EXPECT_THROW(recorder.AddPicture(many), Exception);
  TMemoryStream stream;
  EXPECT_NE(TGifRecorder(16, 16, 7).EncodeTo(stream), "") << "nothing to encode";
  EXPECT_EQ(stream.Size(), 0);
}

TEST(GifRecorder, AFailedWriteLeavesNoFile) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  for (const bool writable : {false, true}) {
    TGifRecorder recorder(16, 16, 7);
    recorder.StartEncoding(1);
    recorder.AddPicture(Plain(16, 16));
    const QString file = folder.filePath(writable ? "out.gif" : "no-such-folder/out.gif");
    if (writable) {
      EXPECT_EQ(recorder.FinishTo(file.toStdString()), "");
      EXPECT_TRUE(QFile::exists(file));
    } else {
      EXPECT_NE(recorder.FinishTo(file.toStdString()), "");
      EXPECT_TRUE(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    }
  }
}

// Encoding while the pictures come, as the recorder program does, makes the very bytes of
// encoding them afterwards, plain and optimizing; fewer pictures than announced write no file.
TEST(GifRecorder, EncodingWhilePicturesComeGivesTheSameBytes) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  for (const bool optimize : {false, true}) {
    for (const std::vector<QImage>& pictures : {Turning(), Story()}) {
      const int width = pictures.front().width();
      const int height = pictures.front().height();
      TGifRecorder afterwards(width, height, 7);
      afterwards.SetOptimize(optimize);
      for (const QImage& p : pictures) afterwards.AddPicture(p);
      TMemoryStream expected;
      ASSERT_EQ(afterwards.EncodeTo(expected), "");

      TGifRecorder meanwhile(width, height, 7);
      meanwhile.SetOptimize(optimize);
      std::vector<int32_t> progress;
      meanwhile.StartEncoding(static_cast<int32_t>(pictures.size()),
                              [&progress](TObject*, int32_t percent) { progress.push_back(percent); });
      EXPECT_THROW(meanwhile.StartEncoding(3), Exception) << "one encoding at a time";
      for (const QImage& p : pictures) meanwhile.AddPicture(p);
      const QString file = folder.filePath(optimize ? "optimized.gif" : "plain.gif");
      ASSERT_EQ(meanwhile.FinishTo(file.toStdString()), "");
      QFile written(file);
      ASSERT_TRUE(written.open(QIODevice::ReadOnly));
      const QByteArray bytes = written.readAll();
      const QByteArray want(reinterpret_cast<const char*>(expected.Memory()), static_cast<qsizetype>(expected.Size()));
      EXPECT_EQ(bytes, want) << (optimize ? "optimizing" : "plain");
      ASSERT_FALSE(progress.empty());
      EXPECT_EQ(progress.back(), 100);
      EXPECT_NE(afterwards.EncodeTo(expected), "") << "the pictures are encoded once";
    }
  }
}

// The GIF is written into the room the recorder was given: too little, and the encoding fails in a
// way that says more room would make it; the default room makes it.
TEST(GifRecorder, TooLittleRoomIsToldApart) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString file = folder.filePath("out.gif");
  for (const int32_t room : {200, TGifRecorder::kFirstRoom}) {
    TGifRecorder recorder(160, 120, 7, room);
    const std::vector<QImage> pictures = Turning();
    recorder.StartEncoding(static_cast<int32_t>(pictures.size()));
    for (const QImage& p : pictures) recorder.AddPicture(p);
    const std::string failure = recorder.FinishTo(file.toStdString());
    EXPECT_EQ(recorder.NeededMoreRoom(), room == 200) << room;
    EXPECT_EQ(failure.empty(), room != 200) << failure;
    EXPECT_EQ(QFile::exists(file), room != 200) << "written whole or not at all";
  }
}

TEST(GifRecorder, FewerPicturesThanAnnouncedWriteNoFile) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString file = folder.filePath("short.gif");
  for (const int added : {0, 2}) {
    TGifRecorder recorder(40, 30, 7);
    recorder.StartEncoding(5);
    const std::vector<QImage> pictures = Story();
    for (int i = 0; i < added; ++i) recorder.AddPicture(pictures[static_cast<size_t>(i)]);
    EXPECT_NE(recorder.FinishTo(file.toStdString()), "") << added << " pictures";
    EXPECT_FALSE(QFile::exists(file)) << added << " pictures";
  }
  {
    TGifRecorder abandoned(40, 30, 7);  // ends its encoding, which waits for pictures, as it goes
    abandoned.StartEncoding(5);
    abandoned.AddPicture(Story().front());
  }
  TGifRecorder never(40, 30, 7);
  EXPECT_NE(never.FinishTo(file.toStdString()), "") << "nothing was begun";
  EXPECT_FALSE(QFile::exists(file));
}

bool Alive(HGLOBAL block) { return (GlobalFlags(block) & GMEM_INVALID_HANDLE) == 0; }

// Adds a frame of a 64-byte block placed at `left`; gives the block.
HGLOBAL AddFrameAt(TRenderedFrames& frames, int left) {
  TMyGifAnimation frame;
  frame.Left = static_cast<uint16_t>(left);
  TGlobalBlock block(GlobalAlloc(GMEM_MOVEABLE, 64));
  frame.Dib = block.Handle();
  frames.Add(frame, std::move(block));
  return frame.Dib;
}

// The library reads a frame before it asks for the next: asking for frame i frees the blocks of
// the frames before it, whose records stay; past the last frame added, the end ends the animation.
TEST(RenderedFrames, AFrameIsFreedOnceALaterOneIsAskedFor) {
  TRenderedFrames frames(1 << 20);
  frames.Announce(5);
  std::vector<HGLOBAL> blocks;
  for (int i = 0; i < 3; ++i) blocks.push_back(AddFrameAt(frames, i));
  for (int i = 0; i < 3; ++i) {
    const TMyGifAnimation* frame = frames.Frame(i);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->Left, i);
    EXPECT_EQ(frame->Dib, blocks[static_cast<size_t>(i)]);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(Alive(blocks[static_cast<size_t>(k)]), k >= i) << "asked " << i << ", block " << k;
  }
  EXPECT_EQ(frames.Frame(2)->Dib, blocks[2]) << "asked again, the frame keeps its block";
  EXPECT_TRUE(Alive(blocks[2]));
  EXPECT_EQ(frames.Record(0).Dib, 0u);
  EXPECT_EQ(frames.Record(0).Left, 0) << "the record stays";
  frames.End();
  EXPECT_EQ(frames.Frame(3), nullptr) << "the animation ends with the frames added";
  EXPECT_FALSE(Alive(blocks[2]));
}

// A frame not added yet is waited for; frames that stop coming fail the query at once with why.
TEST(RenderedFrames, AQueryWaitsForItsFrameOrForTheFailure) {
  TRenderedFrames frames(1 << 20);
  frames.Announce(3);
  const TMyGifAnimation* got = nullptr;
  std::thread encoding([&] { got = frames.Frame(0); });
  std::this_thread::sleep_for(std::chrono::milliseconds(30));  // the query is waiting by now
  const HGLOBAL block = AddFrameAt(frames, 7);
  encoding.join();
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got->Dib, block);

  std::string why;
  std::thread failing([&] {
    try {
      frames.Frame(1);
    } catch (const std::exception& e) {
      why = e.what();
    }
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  frames.Fail("the picture could not be drawn");
  failing.join();
  EXPECT_EQ(why, "the picture could not be drawn");
  EXPECT_THROW(frames.Frame(0), Exception) << "nothing more is coded once the frames failed";
}

// No more frames than announced; the room is that of frames of the first one's size, up to the
// recorder's limit.
TEST(RenderedFrames, FramesAndRoomKeepToTheirLimits) {
  TRenderedFrames frames(300);
  EXPECT_THROW(frames.Announce(0), ERangeError);
  EXPECT_THROW(frames.Announce(32769), ERangeError);
  frames.Announce(2);
  EXPECT_EQ(frames.Room(50), 120) << "60 a frame, two frames";
  EXPECT_EQ(frames.Room(1000), 300) << "the limit";
  AddFrameAt(frames, 0);
  AddFrameAt(frames, 1);
  TMyGifAnimation third;
  TGlobalBlock block(GlobalAlloc(GMEM_MOVEABLE, 64));
  third.Dib = block.Handle();
  EXPECT_THROW(frames.Add(third, std::move(block)), EListError);
  EXPECT_NE(block.Handle(), 0u) << "a frame not added leaves its block with the caller";
  EXPECT_EQ(frames.Count(), 2);
}

}  // namespace
