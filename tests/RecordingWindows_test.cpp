// A recording on Windows, made on its own thread as the window makes it (StartRecordingJob, the
// request taken from the program's window), has the window's very pictures: its first frame is
// the window's picture of the state, and each frame after it the window's next frame, pixel for
// pixel, at 96 and 144 DPI, from a paused state and a running one. The window draws meanwhile on
// its own thread, as it goes on during a recording.
#include "DecodedGif.h"
#include "FigureRecording.h"
#include "FigureState.h"
#include "GifBytes.h"
#include "RecordingJob.h"
#include "Win32Window.h"
#include "WindowDpi.h"
#include "fmDrawTest.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kPictures = 12;

// The GIF's frames as a viewer shows them, each over what the ones before left (0x00RRGGBB).
std::vector<std::vector<uint32_t>> ShownFrames(const TDecodedGif& gif) {
  std::vector<std::vector<uint32_t>> shown;
  std::vector<uint32_t> screen(static_cast<size_t>(gif.Width) * gif.Height, 0);
  for (const TDecodedFrame& frame : gif.Frames) {
    const std::vector<uint32_t> before = screen;
    for (int y = 0; y < frame.Height; ++y)
      for (int x = 0; x < frame.Width; ++x) {
        const size_t at = static_cast<size_t>(y) * frame.Width + x;
        if (frame.Indexes[at] == frame.Transparent) continue;
        screen[static_cast<size_t>(frame.Top + y) * gif.Width + frame.Left + x] = frame.Rgb[at] & 0xFFFFFFu;
      }
    shown.push_back(screen);
    if (frame.Disposal == 3) screen = before;
    if (frame.Disposal == 2)
      for (int y = 0; y < frame.Height; ++y)
        for (int x = 0; x < frame.Width; ++x) screen[static_cast<size_t>(frame.Top + y) * gif.Width + frame.Left + x] = 0;
  }
  return shown;
}

std::vector<uint32_t> Colours(const TBitmapPixels& picture) {
  std::vector<uint32_t> colours;
  for (int32_t y = 0; y < BitmapPixelsHeight(picture); ++y)
    for (int32_t x = 0; x < BitmapPixelsWidth(picture); ++x) colours.push_back(BitmapPixelsRow(picture, y)[x] & 0xFFFFFFu);
  return colours;
}

size_t Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  if (a.size() != b.size()) return SIZE_MAX;
  size_t count = 0;
  for (size_t i = 0; i < a.size(); ++i) count += a[i] != b[i] ? 1 : 0;
  return count;
}

TEST(StartRecordingJob, TheRecordingHasTheWindowsPicturesFrameByFrame) {
  const char* const states[] = {
      "A_w12,9,10,10_syz_m2_c1_p1_v-37.25,12_z1.5_a200.6_t200",  // paused
      "A_w10,10,10,10_sxyz_m0_c0_p0_v0,0_z1_a0_t0",              // running, yellow labels with halos
  };
  for (const int dpi : {96, 144}) {
    CreateForm(fmWhirlix);
    const std::unique_ptr<TfmWhirlix> form(fmWhirlix);
    if (dpi != 96) ChangeWindowDpi(WindowHandle(*form), dpi, DevicePixels(403, dpi), DevicePixels(403, dpi));
    for (const char* text : states) {
      SCOPED_TRACE(testing::Message() << text << " at " << dpi << " DPI");
      const TParsedFigureState parsed = ParseFigureState(text);
      ASSERT_TRUE(parsed.State) << parsed.Error;
      TTetra& engine = *form->Engine();
      engine.SetState(*parsed.State);

      // The request as the window makes it on Ctrl+R.
      TRecordingRequest request;
      request.Start = engine.State();
      request.Width = form->TetraBox->ClientWidth();
      request.Height = form->TetraBox->ClientHeight();
      request.Ratio = static_cast<double>(request.Height) / form->TetraBox->Height();
      request.Pictures = kPictures;
      ASSERT_EQ(request.Height, DevicePixels(403, dpi));
      const std::unique_ptr<TRecordingJob> job = StartRecordingJob(request);

      // The window's own pictures meanwhile: the state's, then a frame a tick.
      std::vector<std::vector<uint32_t>> window;
      window.push_back(Colours(form->TetraBox->Picture().Image()));
      for (int i = 1; i < kPictures; ++i) {
        engine.DrawFrame();
        window.push_back(Colours(form->TetraBox->Picture().Image()));
      }
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      while (!job->Finished() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      ASSERT_TRUE(job->Finished());
      ASSERT_EQ(job->Failure(), "");
      const std::vector<uint8_t> bytes = job->TakeGif();
      const TDecodedGif gif = DecodeGifBytes(bytes.data(), bytes.size());
      ASSERT_TRUE(gif.Ok) << gif.Error;
      ASSERT_EQ(gif.Width, request.Width);
      ASSERT_EQ(gif.Height, request.Height);
      const std::vector<std::vector<uint32_t>> recorded = ShownFrames(gif);
      ASSERT_EQ(recorded.size(), window.size());
      for (size_t i = 0; i < recorded.size(); ++i)
        EXPECT_EQ(Differing(recorded[i], window[i]), 0u) << "pixels of frame " << i << " unlike the window's";
    }
    fmWhirlix = nullptr;
  }
}

}  // namespace
