// The form and its controls as every platform has them, on the headless backend (no display, no
// toolkit): the click rule, the labels sized by their text, the drawing filling the window and
// letting the labels' areas through, its picture at the screen's scale, the order controls go in,
// typed keys, errors of handlers shown in a box, the timer's ticks, and the picture's way into a GIF.
#include "Forms.h"
#include "HeadlessBackend.h"
#include "Image.h"
#include "Label.h"

#include "GifReadBack.h"
#include "ScopedFolder.h"
#include "Snapshot.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

THeadlessWindow& WindowOf(TCustomForm& form) { return static_cast<THeadlessWindow&>(form.Window()); }
THeadlessElement& ElementOf(const TFormControl& control) { return *dynamic_cast<THeadlessElement*>(control.Element()); }

// A window with a drawing filling it and two labels at its foot, as the program lays it out.
class Forms : public ::testing::Test {
protected:
  void SetUp() override {
    Form = std::make_unique<TCustomForm>();
    Image = new TImage(Form.get());
    Image->SetAlign(alClient);
    Left = new TLabel(Form.get());
    Left->SetCaption("left");  // 4 cells of 6 x 13
    Left->SetBounds(10, 180, 0, 0);
    Left->SetCaption("left");
    Right = new TLabel(Form.get());
    Right->SetCaption("right!");
    Right->SetLeft(100);
    Right->SetTop(180);
    Form->SetClientSize(200, 200);
    Image->SetPassThrough({Left->BoundsRect(), Right->BoundsRect()});
    Image->OnClick = [this](TObject*) { Events.push_back("image click"); };
    Image->OnMouseDown = [this](TObject*, TMouseButton b, int32_t x, int32_t y) {
      Events.push_back("image down " + std::to_string(static_cast<int>(b)) + " " + std::to_string(x) + "," +
                       std::to_string(y));
    };
    Left->OnClick = [this](TObject*) { Events.push_back("left click"); };
    Right->OnClick = [this](TObject*) { Events.push_back("right click"); };
  }

  THeadlessBackend Backend;
  std::unique_ptr<TCustomForm> Form;
  TImage* Image = nullptr;
  TLabel* Left = nullptr;
  TLabel* Right = nullptr;
  std::vector<std::string> Events;
};

TEST_F(Forms, LabelsTakeTheSizeOfTheirTextWhereverTheyAre) {
  EXPECT_EQ(Left->BoundsRect(), (TRect{10, 180, 34, 193}));
  EXPECT_EQ(Right->BoundsRect(), (TRect{100, 180, 136, 193}));
  Right->SetLabelFont({"Sans", -22, true});
  EXPECT_EQ(Right->BoundsRect(), (TRect{100, 180, 172, 206})) << "measured again in its own face";
  EXPECT_TRUE(static_cast<THeadlessLabel&>(ElementOf(*Right)).Face.Underline);
  Right->SetFontColor(clHotLight);
  EXPECT_EQ(static_cast<THeadlessLabel&>(ElementOf(*Right)).Color, clHotLight) << "resolved when painted, not here";
  Right->SetHint("https://example.org/");
  EXPECT_EQ(static_cast<THeadlessLabel&>(ElementOf(*Right)).Hint, "https://example.org/");
  EXPECT_EQ(Right->Hint(), "https://example.org/");
  // Without a face of its own a label takes the window's, also when the window's comes later and
  // the window's scale changes.
  Form->SetFormFont({"Sans", -22, false});
  WindowOf(*Form).SetScale(1.5);
  EXPECT_EQ(Left->BoundsRect(), (TRect{10, 180, 58, 206}));
}

TEST_F(Forms, TheDrawingFillsTheWindowBeforeTheWindowHearsOfItsSize) {
  TRect seen;
  Form->OnResize = [&](TObject*) { seen = Image->BoundsRect(); };
  Form->SetClientSize(320, 240);
  EXPECT_EQ(seen, (TRect{0, 0, 320, 240}));
  EXPECT_EQ(ElementOf(*Image).Bounds, (TRect{0, 0, 320, 240}));
  EXPECT_EQ(Form->ClientWidth(), 320);
  EXPECT_EQ(Left->BoundsRect().Left, 10) << "a label without alignment stays";
}

// Presses and releases as a platform reports them, and the clicks they make.
TEST_F(Forms, AClickIsALeftPressAndReleaseOverTheControl) {
  struct TStep {
    enum { Down, Up, Clicked } Kind;
    TMouseButton Button = mbLeft;
    bool DoubleClick = false;
    bool Over = true;
  };
  const struct {
    const char* Name;
    std::vector<TStep> Steps;
    std::vector<std::string> Events;
  } cases[] = {
      {"press and release over it", {{TStep::Down}, {TStep::Up}}, {"image down 0 5,6", "image click"}},
      {"released outside", {{TStep::Down}, {TStep::Up, mbLeft, false, false}}, {"image down 0 5,6"}},
      {"the second press of a double click",
       {{TStep::Down}, {TStep::Up}, {TStep::Down, mbLeft, true}, {TStep::Up}},
       {"image down 0 5,6", "image click", "image down 0 5,6"}},
      {"the right button", {{TStep::Down, mbRight}, {TStep::Up, mbRight}}, {"image down 1 5,6"}},
      {"a release with no press", {{TStep::Up}}, {}},
      {"a click the platform made", {{TStep::Clicked}}, {"image click"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Events.clear();
    TElementEvents& events = ElementOf(*Image).Events();
    for (const TStep& step : c.Steps) {
      if (step.Kind == TStep::Down) events.MouseDown(step.Button, 5, 6, step.DoubleClick);
      else if (step.Kind == TStep::Up) events.MouseUp(step.Button, step.Over);
      else events.Clicked();
    }
    EXPECT_EQ(Events, c.Events);
  }
}

// A label beneath the drawing (made before it) gets the mouse where the drawing lets its area
// through, and only there.
TEST(FormsBeneath, ALabelBeneathTheDrawingGetsTheMouseWhereTheDrawingLetsItThrough) {
  THeadlessBackend backend;
  TCustomForm form;
  auto* label = new TLabel(&form);
  label->SetCaption("under");
  label->SetBounds(10, 10, 0, 0);
  label->SetCaption("under");
  auto* image = new TImage(&form);
  image->SetAlign(alClient);
  form.SetClientSize(100, 100);
  std::vector<std::string> events;
  label->OnClick = [&](TObject*) { events.push_back("label"); };
  image->OnClick = [&](TObject*) { events.push_back("image"); };
  WindowOf(form).ClickAt(12, 12);
  image->SetPassThrough({label->BoundsRect()});
  WindowOf(form).ClickAt(12, 12);
  WindowOf(form).ClickAt(50, 50);
  EXPECT_EQ(events, (std::vector<std::string>{"image", "label", "image"}));
}

TEST_F(Forms, ThePictureIsTheControlsSizeTimesTheScale) {
  WindowOf(*Form).SetScale(1.5);
  EXPECT_EQ(Image->ClientWidth(), 300);
  EXPECT_EQ(Image->ClientHeight(), 300);
  TCanvas* canvas = Image->Canvas();
  ASSERT_NE(canvas, nullptr);
  auto& picture = static_cast<THeadlessPicture&>(ElementOf(*Image));
  EXPECT_EQ(BitmapPixelsWidth(picture.Pixels()), 300);
  EXPECT_EQ(BitmapPixelsRow(picture.Pixels(), 299)[299] & 0xFFFFFFu, 0xFFFFFFu) << "a white picture";
  // A line one logical pixel wide is two of the picture's at 1.5.
  canvas->MoveTo(0, 10);
  canvas->LineTo(20, 10);
  EXPECT_EQ(BitmapPixelsRow(picture.Pixels(), 11)[5] & 0xFFFFFFu, 0u);
  EXPECT_EQ(BitmapPixelsRow(picture.Pixels(), 12)[5] & 0xFFFFFFu, 0xFFFFFFu);
  // Fitted to a new size only when asked, and only once for a size.
  Form->SetClientSize(100, 50);
  EXPECT_EQ(BitmapPixelsWidth(picture.Pixels()), 300);
  Image->FitPicture();
  Image->FitPicture();
  EXPECT_EQ(BitmapPixelsWidth(picture.Pixels()), 150);
  EXPECT_EQ(BitmapPixelsHeight(picture.Pixels()), 75);
  EXPECT_EQ(picture.PicturesMade, 2);
}

TEST_F(Forms, ThePictureHandedOutKeepsWhatWasDrawnUntilAskedAgain) {
  EXPECT_TRUE(Image->Picture().Empty()) << "nothing drawn yet";
  TCanvas* canvas = Image->Canvas();
  canvas->Brush.Color = clRed;
  canvas->FillRect({0, 0, 200, 200});
  const TBitmap& first = Image->Picture();
  EXPECT_EQ(first.ScanLine(3)[3] & 0xFFFFFFu, 0xFF0000u);
  canvas->Brush.Color = clBlue;
  canvas->FillRect({0, 0, 200, 200});
  EXPECT_EQ(first.ScanLine(3)[3] & 0xFFFFFFu, 0xFF0000u);
  EXPECT_EQ(Image->Picture().ScanLine(3)[3] & 0xFFFFFFu, 0x0000FFu);
}

// The drawing's picture goes to the GIF library whole: the GIF shows what the canvas drew.
TEST_F(Forms, TheSnapshotOfTheDrawingIsThePictureDrawn) {
  TScopedFolder folder;
  Form->SetClientSize(40, 30);
  Image->FitPicture();
  TCanvas* canvas = Image->Canvas();
  canvas->Brush.Color = clWhite;
  canvas->FillRect({0, 0, 40, 30});
  canvas->Brush.Color = clRed;
  canvas->FillRect({5, 5, 15, 12});
  canvas->MoveTo(0, 20);
  canvas->LineTo(40, 20);
  EXPECT_EQ(WriteGifSnapshot(Image->Picture(), "test.gif"), "");
  const QByteArray bytes = folder.Read("test.gif");
  const TDecodedGif gif = DecodeGif(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<size_t>(bytes.size()));
  ASSERT_TRUE(gif.Ok) << gif.Error;
  ASSERT_EQ(gif.Frames.size(), 1u);
  const TDecodedFrame& frame = gif.Frames[0];
  ASSERT_EQ(frame.Width, 40);
  ASSERT_EQ(frame.Height, 30);
  const auto at = [&](int x, int y) { return frame.Rgb[static_cast<size_t>(y) * 40 + x]; };
  EXPECT_EQ(at(5, 5), 0xFF0000u);
  EXPECT_EQ(at(15, 5), 0xFFFFFFu);
  EXPECT_EQ(at(39, 20), 0x000000u);
  EXPECT_EQ(at(39, 21), 0xFFFFFFu);
}

// Controls go the last created first, each taking its element with it; one destroyed earlier
// leaves the form's list.
TEST_F(Forms, ControlsGoLastCreatedFirstAndOneGoneEarlierIsForgotten) {
  EXPECT_EQ(WindowOf(*Form).Elements.size(), 3u);
  delete Left;
  EXPECT_EQ(WindowOf(*Form).Elements.size(), 2u);
  std::vector<std::string> gone;
  struct TWatched : TLabel {
    TWatched(TCustomForm* form, std::vector<std::string>& log, std::string name)
        : TLabel(form), FLog(log), FName(std::move(name)) {}
    ~TWatched() override { FLog.push_back(FName); }
    std::vector<std::string>& FLog;
    std::string FName;
  };
  new TWatched(Form.get(), gone, "first");
  new TWatched(Form.get(), gone, "second");
  Form.reset();
  EXPECT_EQ(gone, (std::vector<std::string>{"second", "first"}));
}

TEST_F(Forms, TypedKeysGoToTheFormsHandler) {
  std::string typed;
  Form->OnKeyPress = [&](TObject* sender, char& key) {
    EXPECT_EQ(sender, Form.get());
    typed += key;
  };
  for (const char c : std::string("m\tc \xE9")) WindowOf(*Form).Type(c);
  EXPECT_EQ(typed, "m\tc \xE9");
}

// An error no handler caught is shown in a box titled with the program's name, and the program
// goes on: from a click, a key and a timer's tick alike.
TEST_F(Forms, ErrorsOfHandlersAreShownAndTheProgramGoesOn) {
  int argc = 1;
  char name[] = "whirlix";
  char* argv[] = {name, nullptr};
  TApplicationHost host(argc, argv);
  host.SetTitle("Whirlix");
  EXPECT_EQ(Backend.ApplicationName, "Whirlix");
  Image->OnClick = [](TObject*) { throw std::runtime_error("from a click"); };
  Form->OnKeyPress = [](TObject*, char&) { throw std::runtime_error("from a key"); };
  TTimer timer(Form.get());
  timer.SetInterval(72);
  timer.SetOnTimer([](TObject*) { throw std::runtime_error("from a tick"); });
  ElementOf(*Image).Events().Clicked();
  WindowOf(*Form).Type('x');
  Backend.Advance(71);
  EXPECT_EQ(Backend.Boxes.size(), 2u) << "no tick before the interval";
  Backend.Advance(1);
  ASSERT_EQ(Backend.Boxes.size(), 3u);
  EXPECT_EQ(Backend.Boxes[0], (std::pair<std::string, std::string>{"Whirlix", "from a click"}));
  EXPECT_EQ(Backend.Boxes[1].second, "from a key");
  EXPECT_EQ(Backend.Boxes[2].second, "from a tick");
  // Enabled again, the timer starts a whole new interval.
  Backend.Advance(50);
  timer.SetEnabled(false);
  timer.SetEnabled(true);
  Backend.Advance(50);
  EXPECT_EQ(Backend.Boxes.size(), 3u);
  Backend.Advance(22);
  EXPECT_EQ(Backend.Boxes.size(), 4u);
}

}  // namespace
