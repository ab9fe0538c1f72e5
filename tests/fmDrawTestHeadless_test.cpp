// The program's own window on the headless backend, with no toolkit and no display: the five
// labels in their row at the foot, the drawing above them letting their areas through, a click on
// the drawing pausing, the help on the right button, the picture at the screen's scale, and "*"
// saving what the drawing shows.
#include "fmDrawTest.h"

#include "HeadlessBackend.h"

#include "GifReadBack.h"
#include "ScopedFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

THeadlessWindow& WindowOf(TCustomForm& form) { return static_cast<THeadlessWindow&>(form.Window()); }
THeadlessElement* ElementOf(const TFormControl& control) { return dynamic_cast<THeadlessElement*>(control.Element()); }

class WhirlixHeadless : public ::testing::Test {
protected:
  void Make(double scale = 1) {
    WindowOf(*Form).SetScale(scale);
    Form->FormCreate();
    fmWhirlix = Form.get();
  }
  void TearDown() override { fmWhirlix = nullptr; }

  // The labels in the order the row shows them, left to right.
  std::vector<TLabel*> Row() const {
    return {Form->Label1, Form->Label2, Form->Label5, Form->Label3, Form->Label4};
  }

  THeadlessBackend Backend;
  std::unique_ptr<TfmWhirlix> Form = std::make_unique<TfmWhirlix>();
};

// The headless text is 6 x 13 logical pixels a character in the 11-pixel face.
TEST_F(WhirlixHeadless, TheLabelsSitInOneRowAtTheFootAndFollowTheWindow) {
  Make();
  const struct {
    int32_t Width, Height;
    std::vector<TRect> Row;
  } cases[] = {
      {403, 403, {{8, 386, 50, 399}, {58, 386, 136, 399}, {144, 386, 192, 399}, {297, 386, 345, 399},
                  {353, 386, 395, 399}}},
      {640, 480, {{8, 463, 50, 476}, {58, 463, 136, 476}, {144, 463, 192, 476}, {534, 463, 582, 476},
                  {590, 463, 632, 476}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.Width) + "x" + std::to_string(c.Height));
    Form->SetClientSize(c.Width, c.Height);
    std::vector<TRect> row;
    for (const TLabel* label : Row()) row.push_back(label->BoundsRect());
    EXPECT_EQ(row, c.Row);
    EXPECT_EQ(Form->TetraBox->BoundsRect(), (TRect{0, 0, c.Width, c.Height})) << "the drawing fills the window";
    // Over each label the mouse is the label's; beside it, the drawing's.
    for (TLabel* label : Row()) {
      const TRect r = label->BoundsRect();
      EXPECT_EQ(WindowOf(*Form).ElementAt(r.Left, r.Top), ElementOf(*label)) << label->Caption();
      EXPECT_EQ(WindowOf(*Form).ElementAt(r.Right, r.Top), ElementOf(*Form->TetraBox)) << label->Caption();
    }
  }
}

TEST_F(WhirlixHeadless, AClickOnTheDrawingPausesAndTheRightButtonShowsTheHelp) {
  Make();
  TTimer* timer = Form->Engine()->Timer();
  ASSERT_TRUE(timer->Enabled());
  WindowOf(*Form).ClickAt(200, 200);
  EXPECT_FALSE(timer->Enabled());
  WindowOf(*Form).ClickAt(200, 200);
  EXPECT_TRUE(timer->Enabled());
  EXPECT_TRUE(Backend.Boxes.empty());
  ElementOf(*Form->TetraBox)->Events().MouseDown(mbRight, 10, 10, false);
  ASSERT_EQ(Backend.Boxes.size(), 1u);
  EXPECT_EQ(Backend.Boxes[0].second, TfmWhirlix::kHelpText);
  EXPECT_TRUE(timer->Enabled()) << "the help does not pause";
}

// "*" saves the picture the drawing shows, at the screen's pixels: the window's size times the
// scale.
TEST_F(WhirlixHeadless, StarSavesTheDrawingAsShownAtTheScreensScale) {
  for (const double scale : {1.0, 1.5}) {
    SCOPED_TRACE(scale);
    Form = std::make_unique<TfmWhirlix>();
    Make(scale);
    TScopedFolder folder;
    Backend.Advance(72 * 3);  // three ticks
    WindowOf(*Form).Type('*');
    EXPECT_TRUE(Backend.Boxes.empty());
    const QByteArray bytes = folder.Read("test.gif");
    const TDecodedGif gif =
        DecodeGif(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<size_t>(bytes.size()));
    ASSERT_TRUE(gif.Ok) << gif.Error;
    ASSERT_EQ(gif.Frames.size(), 1u);
    const int side = scale == 1.0 ? 403 : 605;
    ASSERT_EQ(gif.Width, side);
    ASSERT_EQ(gif.Height, side);
    const TBitmap& shown = Form->TetraBox->Picture();
    int differing = 0, black = 0;
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x) {
        const uint32_t pixel = shown.ScanLine(y)[x] & 0xFFFFFFu;
        differing += gif.Frames[0].Rgb[static_cast<size_t>(y) * side + x] != pixel;
        black += pixel == 0;
      }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(black, 300) << "the figure's edges are in the picture";
  }
}

}  // namespace
