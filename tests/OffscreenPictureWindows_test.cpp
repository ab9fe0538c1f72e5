// The Windows backend's off-screen picture draws the figure pixel for pixel as the program's
// window draws it at the same scale: the window's drawing surface (its picture, the GDI canvas)
// against the figure drawn off screen (TFigureImage, over Backend().NewOffscreenPicture), for
// states of every mode and label set, labels with halos, zooms and views, at 96, 120 and 144
// DPI. The picture starts white, and is drawn on a thread other than the one that made it.
#include "Backend.h"
#include "FigureImage.h"
#include "FigureState.h"
#include "Win32Window.h"
#include "WindowDpi.h"
#include "fmDrawTest.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <thread>

namespace {

struct TDrawingCase {
  const char* State;
  int Frames;  // ticks drawn after the state's own picture
};

// Every mode and label set; yellow, white and aqua labels, which get halos on the window's grey;
// the figure small, large and cut off by the edges; turned views; paused and running.
constexpr TDrawingCase kDrawingCases[] = {
    {"A_w10,10,10,10_sxyz_m0_c0_p0_v0,0_z1_a0_t0", 0},
    {"A_w10,10,10,10_sxyz_m0_c0_p0_v0,0_z1_a0_t0", 5},
    {"A_w10,10,10,10_sxyz_m1_c1_p0_v0,0_z1_a0_t0", 7},
    {"A_w10,10,10,10_sxyz_m2_c2_p0_v0,0_z1_a0_t0", 3},
    {"A_w10,10,10,10_sxyz_m3_c0_p1_v0,0_z1_a37.5_t12", 0},
    {"A_w25,3,10,40_sxz_m2_c1_p0_v30,-20_z0.5_a200_t40", 4},
    {"A_w10,60,2,10_sy_m3_c2_p0_v-150,75_z2.5_a610_t99", 2},
    {"A_w100,100,100,100_sxyz_m1_c0_p1_v12.5,-3_z4_a999.25_t1000", 0},
};

// The picture's pixels (0x00RRGGBB), row by row.
std::vector<uint32_t> Colours(const TBitmapPixels& picture) {
  std::vector<uint32_t> colours;
  for (int32_t y = 0; y < BitmapPixelsHeight(picture); ++y)
    for (int32_t x = 0; x < BitmapPixelsWidth(picture); ++x) colours.push_back(BitmapPixelsRow(picture, y)[x] & 0xFFFFFFu);
  return colours;
}

// Where two pictures first differ, and how many pixels do; "" when they are the same.
std::string Difference(const TBitmapPixels& shown, const TBitmapPixels& drawn) {
  if (BitmapPixelsWidth(shown) != BitmapPixelsWidth(drawn) || BitmapPixelsHeight(shown) != BitmapPixelsHeight(drawn))
    return "sizes differ: " + std::to_string(BitmapPixelsWidth(shown)) + "x" + std::to_string(BitmapPixelsHeight(shown)) +
           " against " + std::to_string(BitmapPixelsWidth(drawn)) + "x" + std::to_string(BitmapPixelsHeight(drawn));
  const std::vector<uint32_t> a = Colours(shown), b = Colours(drawn);
  size_t differing = 0, first = a.size();
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) {
      ++differing;
      if (first == a.size()) first = i;
    }
  if (differing == 0) return "";
  const auto width = static_cast<size_t>(BitmapPixelsWidth(shown));
  char at[96];
  std::snprintf(at, sizeof at, "first at (%zu, %zu): window %06X, off screen %06X", first % width, first / width,
                static_cast<unsigned>(a[first]), static_cast<unsigned>(b[first]));
  return std::to_string(differing) + " pixels differ, " + at;
}

// Pixels of the colour.
size_t CountOf(const TBitmapPixels& picture, uint32_t colour) {
  size_t count = 0;
  for (const uint32_t c : Colours(picture)) count += c == colour ? 1 : 0;
  return count;
}

// The program's window at dpi, showing the state and then the frames after it, as the program
// draws them (its timer does not run: no messages are handled here).
class TProgramWindow {
public:
  explicit TProgramWindow(int dpi) {
    CreateForm(fmWhirlix);
    FForm.reset(fmWhirlix);
    if (dpi != 96) ChangeWindowDpi(WindowHandle(*FForm), dpi, DevicePixels(403, dpi), DevicePixels(403, dpi));
  }
  ~TProgramWindow() { fmWhirlix = nullptr; }
  TfmWhirlix& Form() { return *FForm; }

private:
  std::unique_ptr<TfmWhirlix> FForm;
};

TEST(NewOffscreenPicture, DrawsTheFigureAsTheWindowDrawsIt) {
  for (const int dpi : {96, 120, 144}) {
    TProgramWindow window(dpi);
    TfmWhirlix& form = window.Form();
    const int32_t width = form.TetraBox->ClientWidth(), height = form.TetraBox->ClientHeight();
    ASSERT_EQ(width, DevicePixels(403, dpi));
    ASSERT_EQ(height, DevicePixels(403, dpi));
    for (const TDrawingCase& c : kDrawingCases) {
      SCOPED_TRACE(testing::Message() << c.State << " and " << c.Frames << " frames at " << dpi << " DPI");
      const TParsedFigureState parsed = ParseFigureState(c.State);
      ASSERT_TRUE(parsed.State) << parsed.Error;
      form.Engine()->SetState(*parsed.State);
      for (int i = 0; i < c.Frames; ++i) form.Engine()->DrawFrame();

      TFigureImage figure(width, height, dpi / 96.0);
      figure.Engine().SetState(*parsed.State);
      for (int i = 0; i < c.Frames; ++i) figure.DrawFrame();

      const TBitmapPixels shown = form.TetraBox->Picture().Image();
      EXPECT_GT(CountOf(shown, 0x000000), 200u) << "the figure's edges are drawn";
      EXPECT_EQ(Difference(shown, figure.Picture()), "");
    }
  }
}

// The picture is white until drawn on, every pixel of it, also at odd sizes and a ratio that is
// not a whole number; it is made on one thread and drawn on another, as a recording does.
TEST(NewOffscreenPicture, StartsWhiteAndDrawsOnAnotherThread) {
  const struct {
    int32_t Width, Height;
    double Ratio;
  } cases[] = {{1, 2, 1.0}, {7, 5, 1.0}, {403, 403, 1.0}, {605, 605, 1.5}, {33, 6, 2.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Width << "x" << c.Height << " at " << c.Ratio);
    std::unique_ptr<TOffscreenPicture> picture;
    std::thread maker([&] { picture = Backend().NewOffscreenPicture(c.Width, c.Height, c.Ratio); });
    maker.join();
    ASSERT_NE(picture, nullptr);
    const TBitmapPixels& white = picture->Pixels();
    ASSERT_EQ(BitmapPixelsWidth(white), c.Width);
    ASSERT_EQ(BitmapPixelsHeight(white), c.Height);
    EXPECT_EQ(CountOf(white, 0xFFFFFF), static_cast<size_t>(c.Width) * c.Height);

    std::thread painter([&] {
      TCanvas& canvas = picture->Canvas();
      canvas.Brush.Color = clRed;
      canvas.Brush.Style = bsSolid;
      canvas.FillRect(TRect{0, 0, c.Width, (c.Height + 1) / 2});
      canvas.MoveTo(0, c.Height - 1);
      canvas.LineTo(c.Width, c.Height - 1);
    });
    painter.join();
    const TBitmapPixels& drawn = picture->Pixels();
    EXPECT_EQ(BitmapPixelsRow(drawn, 0)[0] & 0xFFFFFFu, 0xFF0000u) << "the top filled red";
    EXPECT_EQ(BitmapPixelsRow(drawn, c.Height - 1)[c.Width - 1] & 0xFFFFFFu, 0u) << "the line along the foot, black";
  }
}

// Many pictures at once, each on its own thread, each drawn as the one drawn alone.
TEST(NewOffscreenPicture, PicturesOnSeveralThreadsAtOnceDrawAsOneAlone) {
  const TParsedFigureState parsed = ParseFigureState("A_w10,10,10,10_sxyz_m1_c0_p0_v20,10_z1_a0_t0");
  ASSERT_TRUE(parsed.State);
  const auto draw = [&](int frames) {
    TFigureImage figure(403, 403, 1.0);
    figure.Engine().SetState(*parsed.State);
    for (int i = 0; i < frames; ++i) figure.DrawFrame();
    return figure.Picture();
  };
  const TBitmapPixels alone = draw(30);
  std::vector<TBitmapPixels> pictures(4);
  std::vector<std::thread> threads;
  for (auto& picture : pictures) threads.emplace_back([&] { picture = draw(30); });
  for (auto& thread : threads) thread.join();
  for (const auto& picture : pictures) EXPECT_EQ(Difference(alone, picture), "");
}

}  // namespace
