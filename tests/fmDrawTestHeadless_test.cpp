// The program's own window on the headless backend, with no toolkit and no display: the five
// labels in their row at the foot, the drawing above them letting their areas through, a click on
// the drawing pausing, the help on the right button, the picture at the screen's scale, "*"
// saving what the drawing shows, and the view held by hand (drag, wheel, keys, touch), a paused
// figure showing every change at once, and the labels' halo.
#include "fmDrawTest.h"

#include "FigureRecording.h"
#include "FigureState.h"
#include "HeadlessBackend.h"

#include "GifReadBack.h"
#include "ScopedFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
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

  // The drawing's pixels as shown now.
  std::vector<uint32_t> Shown() {
    const TBitmap& picture = Form->TetraBox->Picture();
    std::vector<uint32_t> pixels;
    for (int y = 0; y < picture.Height(); ++y)
      for (int x = 0; x < picture.Width(); ++x) pixels.push_back(picture.ScanLine(y)[x] & 0xFFFFFFu);
    return pixels;
  }
  // The box around the figure's black pixels (its edges), above the labels' row.
  TRect FigureBox() {
    const TBitmap& picture = Form->TetraBox->Picture();
    TRect box{picture.Width(), picture.Height(), -1, -1};
    const int bottom = Form->Label1->Top() - 2;
    for (int y = 0; y < bottom; ++y)
      for (int x = 0; x < picture.Width(); ++x)
        if ((picture.ScanLine(y)[x] & 0xFFFFFFu) == 0) {
          box.Left = std::min(box.Left, x), box.Top = std::min(box.Top, y);
          box.Right = std::max(box.Right, x), box.Bottom = std::max(box.Bottom, y);
        }
    return box;
  }
  THeadlessWindow& W() { return WindowOf(*Form); }
  THeadlessPicture& Drawing() { return *dynamic_cast<THeadlessPicture*>(Form->TetraBox->Element()); }
  bool Running() { return !Form->Engine()->Paused(); }
  // A few ticks into the spin with both tetrahedra, then paused by a click.
  void PausedInMotion() {
    W().Type('m');
    Backend.Advance(72 * 4);
    W().ClickAt(200, 200);
    ASSERT_FALSE(Running());
  }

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


TEST_F(WhirlixHeadless, ADragTurnsTheViewAndNeverPausesWhileAStillPressStillDoes) {
  Make();
  Backend.Advance(72 * 2);
  EXPECT_EQ(Drawing().Cursor, crOpenHand);
  const long double angle = Form->Engine()->Angle();
  const std::vector<uint32_t> before = Shown();
  W().PressAt(200, 200);
  W().MoveTo(203, 202);  // within the click distance: nothing moves yet
  EXPECT_EQ(Form->Engine()->ViewY(), 0.0L);
  EXPECT_EQ(Shown(), before);
  W().MoveTo(240, 180);
  EXPECT_EQ(Drawing().Cursor, crClosedHand);
  EXPECT_GT(Form->Engine()->ViewY(), 0.0L) << "dragged right: the front turns right";
  EXPECT_LT(Form->Engine()->ViewX(), 0.0L) << "dragged up: the front turns up";
  EXPECT_NE(Shown(), before) << "the picture follows at once";
  EXPECT_EQ(Form->Engine()->Angle(), angle) << "without moving the spin on";
  W().ReleaseAt(240, 180);
  EXPECT_TRUE(Running());
  EXPECT_EQ(Drawing().Cursor, crOpenHand);

  // A press and release without moving is a click, and pauses.
  W().PressAt(100, 100);
  W().MoveTo(102, 101);
  W().ReleaseAt(102, 101);
  EXPECT_FALSE(Running());
}

TEST_F(WhirlixHeadless, ADragReleasedOutsideTheWindowEnds) {
  Make();
  W().PressAt(200, 200);
  W().MoveTo(300, 200);
  W().MoveTo(500, 200);  // beyond the window's edge: the drawing keeps the mouse
  const long double turned = Form->Engine()->ViewY();
  EXPECT_GT(turned, 0.0L);
  W().ReleaseAt(500, 200);
  EXPECT_TRUE(Running());
  EXPECT_EQ(Drawing().Cursor, crOpenHand);
  W().MoveTo(100, 100);  // no button held: no drag
  EXPECT_EQ(Form->Engine()->ViewY(), turned);
}

TEST_F(WhirlixHeadless, PausedTheKeysTurnAndComeBackPixelForPixel) {
  Make();
  PausedInMotion();
  const std::vector<uint32_t> start = Shown();
  const long double angle = Form->Engine()->Angle();
  for (int i = 0; i < 3; ++i) W().Press(TKey::Right);
  const std::vector<uint32_t> turned = Shown();
  EXPECT_NE(turned, start);
  EXPECT_EQ(Form->Engine()->ViewY(), 15.0L);
  for (int i = 0; i < 3; ++i) W().Press(TKey::Left);
  EXPECT_EQ(Shown(), start);
  W().Press(TKey::Up);
  EXPECT_EQ(Form->Engine()->ViewX(), -5.0L);
  W().Press(TKey::Down);
  EXPECT_EQ(Shown(), start);

  // After a drag and a zoom, Home gives back the picture from before them.
  W().PressAt(150, 150);
  W().MoveTo(210, 250);
  W().ReleaseAt(210, 250);
  W().Press(TKey::PageUp);
  EXPECT_NE(Shown(), start);
  W().Press(TKey::Home);
  EXPECT_EQ(Shown(), start);
  EXPECT_EQ(Form->Engine()->Angle(), angle);
  EXPECT_FALSE(Running()) << "nothing of it resumed the spin";
}

TEST_F(WhirlixHeadless, PausedTheCommandsShowAtOnce) {
  Make();
  PausedInMotion();
  for (const char key : {'m', 'c', 'R', 'x', '0'}) {
    SCOPED_TRACE(std::string(1, key));
    const std::vector<uint32_t> before = Shown();
    const long double angle = Form->Engine()->Angle();
    W().Type(key);
    EXPECT_NE(Shown(), before);
    EXPECT_EQ(Form->Engine()->Angle(), angle);
  }
}

TEST_F(WhirlixHeadless, TheWheelAndPageKeysZoomAboutTheCentre) {
  Make();
  PausedInMotion();
  const TRect start = FigureBox();
  const auto centre = [](const TRect& r) { return std::pair{(r.Left + r.Right) / 2.0, (r.Top + r.Bottom) / 2.0}; };
  const auto width = [](const TRect& r) { return double(r.Right - r.Left); };
  const struct {
    const char* Name;
    std::function<void()> Zoom;
    double Factor;
  } cases[] = {
      {"a notch away", [&] { W().WheelAt(200, 200, 1); }, double(kZoomStep)},
      {"two notches toward", [&] { W().WheelAt(200, 200, -2); }, 1 / double(kZoomStep * kZoomStep)},
      {"a trackpad's part of a notch", [&] { W().WheelAt(200, 200, 0.25); }, std::pow(double(kZoomStep), 0.25)},
      {"Page Up", [&] { W().Press(TKey::PageUp); }, double(kZoomStep)},
      {"Page Down", [&] { W().Press(TKey::PageDown); }, 1 / double(kZoomStep)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    W().Press(TKey::Home);
    c.Zoom();
    const TRect zoomed = FigureBox();
    EXPECT_NEAR(width(zoomed) / width(start), c.Factor, 0.03);
    EXPECT_NEAR(centre(zoomed).first, centre(start).first, 1.5);
    EXPECT_NEAR(centre(zoomed).second, centre(start).second, 1.5);
  }
  // The zoom stops at four times and a quarter.
  for (int i = 0; i < 40; ++i) W().WheelAt(200, 200, 1);
  EXPECT_EQ(Form->Engine()->Zoom(), kMaxZoom);
  for (int i = 0; i < 40; ++i) W().Press(TKey::PageDown);
  EXPECT_EQ(Form->Engine()->Zoom(), kMinZoom);
}

TEST_F(WhirlixHeadless, AResizeWhilePausedShowsTheNewSizeAndStarSavesIt) {
  Make();
  PausedInMotion();
  Form->SetClientSize(520, 300);
  const TBitmap& picture = Form->TetraBox->Picture();
  EXPECT_EQ(picture.Width(), 520);
  EXPECT_EQ(picture.Height(), 300);
  const TRect box = FigureBox();
  EXPECT_LT(box.Bottom, 300) << "the figure follows the new height";
  EXPECT_GT(box.Right - box.Left, 100);
  TScopedFolder folder;
  W().Type('*');
  EXPECT_TRUE(Backend.Boxes.empty());
  const QByteArray bytes = folder.Read("test.gif");
  const TDecodedGif gif = DecodeGif(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<size_t>(bytes.size()));
  ASSERT_TRUE(gif.Ok) << gif.Error;
  EXPECT_EQ(gif.Width, 520);
  EXPECT_EQ(gif.Height, 300);
  EXPECT_EQ(gif.Frames[0].Rgb, Shown());
}

TEST_F(WhirlixHeadless, TouchTapsPausesOneFingerTurnsTwoPinchAndAHoldShowsTheHelp) {
  Make();
  TTetra& engine = *Form->Engine();
  // A tap pauses, and another resumes.
  W().TouchAt(TTouchPhase::Pressed, 1, 200, 200);
  W().TouchAt(TTouchPhase::Released, 1, 200, 200);
  EXPECT_FALSE(Running());
  W().TouchAt(TTouchPhase::Pressed, 1, 200, 200);
  W().TouchAt(TTouchPhase::Released, 1, 200, 200);
  EXPECT_TRUE(Running());
  // One finger turns the view.
  W().TouchAt(TTouchPhase::Pressed, 2, 200, 200);
  W().TouchAt(TTouchPhase::Moved, 2, 260, 200);
  W().TouchAt(TTouchPhase::Released, 2, 260, 200);
  EXPECT_GT(engine.ViewY(), 0.0L);
  EXPECT_TRUE(Running());
  // Two fingers moving apart zoom in, by the growth of their distance.
  W().TouchAt(TTouchPhase::Pressed, 3, 150, 200);
  W().TouchAt(TTouchPhase::Pressed, 4, 250, 200);
  W().TouchAt(TTouchPhase::Moved, 4, 300, 200);
  W().TouchAt(TTouchPhase::Released, 4, 300, 200);
  W().TouchAt(TTouchPhase::Released, 3, 150, 200);
  EXPECT_NEAR(double(engine.Zoom()), 1.5, 1e-9);
  EXPECT_TRUE(Running());
  // A long press shows the help and its lift makes no tap.
  W().TouchAt(TTouchPhase::Pressed, 5, 200, 200);
  Backend.Advance(600);
  ASSERT_EQ(Backend.Boxes.size(), 1u);
  EXPECT_EQ(Backend.Boxes[0].second, TfmWhirlix::kHelpText);
  W().TouchAt(TTouchPhase::Released, 5, 200, 200);
  EXPECT_TRUE(Running());
}

// Every label's ink stands out at least 3:1 from all that surrounds it: its own colour, its halo,
// or the window's colour where it needs none. An edge of the figure (black) may pass just beside a
// label's cell; it is no part of the label's surround.
TEST_F(WhirlixHeadless, EveryLabelsInkHasAtLeastThreeToOneWithItsSurround) {
  for (const double scale : {1.0, 2.0}) {
    SCOPED_TRACE(scale);
    Form = std::make_unique<TfmWhirlix>();
    Make(scale);
    W().Type('m');
    PausedInMotion();
    // Turned so that no two labels touch.
    W().Press(TKey::Right), W().Press(TKey::Right), W().Press(TKey::Up), W().Press(TKey::Up);
    const TBitmap& picture = Form->TetraBox->Picture();
    const int w = picture.Width(), h = picture.Height();
    const auto rgb = [](uint32_t p) { return TColor(RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF)); };
    int inked = 0;
    for (const TColor label : {clWhite, clYellow, clAqua, clFuchsia, clBlue, clRed, clGreen}) {
      const uint32_t ink = (GetRValue(label) << 16) | (GetGValue(label) << 8) | GetBValue(label);
      for (int y = 1; y + 1 < h; ++y)
        for (int x = 1; x + 1 < w; ++x) {
          if ((picture.ScanLine(y)[x] & 0xFFFFFFu) != ink) continue;
          ++inked;
          for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
              const uint32_t around = picture.ScanLine(y + dy)[x + dx] & 0xFFFFFFu;
              if (around == ink || around == 0) continue;
              EXPECT_GE(ContrastRatio(label, rgb(around)), 3.0)
                  << "label " << std::hex << ink << " at " << std::dec << x << "," << y << " beside " << std::hex << around;
            }
        }
    }
    EXPECT_GT(inked, 100) << "the labels are in the picture";
  }
}

}  // namespace

// Ctrl+R, Escape and Ctrl+C as the systems type them.
constexpr char kCtrlR = '\x12';
constexpr char kCtrlC = '\x03';
constexpr char kEscape = '\x1b';

class WhirlixRecordingHeadless : public WhirlixHeadless {
protected:
  // Lets the window watch its recording until it has finished (a minute at most).
  void WaitForTheRecording() {
    for (int i = 0; i < 6000 && Form->Recording(); ++i) {
      Backend.Advance(100);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_FALSE(Form->Recording()) << "the recording never finished";
  }
  static std::vector<uint8_t> Bytes(const QByteArray& bytes) { return {bytes.begin(), bytes.end()}; }
};

// The recording starts from the picture shown, as a recording of the same state made anywhere else
// would (byte for byte); the window answers meanwhile, and a second Ctrl+R while it runs starts
// nothing new: the GIF is of the state from before the command typed after the first.
TEST_F(WhirlixRecordingHeadless, CtrlRRecordsTheFigureFromThePictureShown) {
  for (const double scale : {1.0, 1.5}) {
    SCOPED_TRACE(scale);
    Form = std::make_unique<TfmWhirlix>();
    Backend.Boxes.clear();
    Make(scale);
    TScopedFolder folder;
    PausedInMotion();
    const std::vector<uint32_t> shown = Shown();
    const TFigureState state = Form->Engine()->State();
    W().Type(kCtrlR);
    ASSERT_TRUE(Form->Recording());
    EXPECT_EQ(W().Caption.rfind("Recording whirlix.gif: ", 0), 0u) << W().Caption;
    EXPECT_NE(W().Caption.find("(Esc stops)"), std::string::npos) << W().Caption;
    W().Type('m');  // the window still takes commands, and shows them at once while paused
    EXPECT_NE(Shown(), shown);
    W().Type('*');  // and saves snapshots, through the same GIF library
    EXPECT_TRUE(folder.Exists("test.gif"));
    W().Type(kCtrlR);
    WaitForTheRecording();
    EXPECT_EQ(W().Caption.find("Recording"), std::string::npos) << W().Caption;
    EXPECT_TRUE(Backend.Boxes.empty());
    EXPECT_TRUE(Form->Engine()->Paused()) << "the window's figure stays as it was";

    const QByteArray file = folder.Read("whirlix.gif");
    const TDecodedGif gif = DecodeGif(reinterpret_cast<const uint8_t*>(file.data()), static_cast<size_t>(file.size()));
    ASSERT_TRUE(gif.Ok) << gif.Error;
    const int side = scale == 1.0 ? 403 : 605;
    ASSERT_EQ(gif.Width, side);
    ASSERT_GT(gif.Frames.size(), 100u) << "the figure spins in the recording";
    EXPECT_EQ(gif.Frames[0].Rgb, shown) << "the first frame is the picture shown at Ctrl+R";
    EXPECT_TRUE(gif.Comments.empty()) << "the window's recordings carry no comment";

    TRecordingRequest request;
    request.Start = state;
    request.Width = request.Height = side;
    request.Ratio = scale;
    std::vector<uint8_t> elsewhere;
    ASSERT_EQ(RecordFigure(request, elsewhere), "");
    EXPECT_EQ(Bytes(file), elsewhere);
  }
}

TEST_F(WhirlixRecordingHeadless, EscapeStopsTheRecordingAndLeavesTheFileAsItWas) {
  Make();
  TScopedFolder folder;
  folder.Write("whirlix.gif", "an older recording");
  W().Type(kCtrlR);
  W().Type(kEscape);
  WaitForTheRecording();
  EXPECT_EQ(folder.Read("whirlix.gif"), QByteArray("an older recording"));
  EXPECT_TRUE(Backend.Boxes.empty()) << "a cancel is no failure";
  EXPECT_EQ(W().Caption.find("Recording"), std::string::npos) << W().Caption;
  W().Type(kEscape);  // nothing to stop: nothing happens
  EXPECT_TRUE(Backend.Boxes.empty());
}

// The window closed while it records: the recording stops with it, and nothing is written.
TEST_F(WhirlixRecordingHeadless, ClosingTheWindowStopsTheRecording) {
  Make(2.0);  // a larger picture: the recording is still under way when the window goes
  TScopedFolder folder;
  W().Type(kCtrlR);
  ASSERT_TRUE(Form->Recording());
  fmWhirlix = nullptr;
  Form.reset();
  EXPECT_FALSE(folder.Exists("whirlix.gif"));
  EXPECT_TRUE(Backend.Boxes.empty());
}

TEST_F(WhirlixRecordingHeadless, ARecordingThatCannotBeWrittenSaysWhy) {
  Make();
  TScopedFolder folder;
  ASSERT_TRUE(QDir(folder.Path("")).mkdir("whirlix.gif"));
  W().Type(kCtrlR);
  WaitForTheRecording();
  ASSERT_EQ(Backend.Boxes.size(), 1u);
  const std::string& text = Backend.Boxes[0].second;
  EXPECT_EQ(text.rfind("The recording failed: ", 0), 0u) << text;
  EXPECT_NE(text.find("\"whirlix.gif\" was not changed."), std::string::npos) << text;
  EXPECT_TRUE(QFileInfo(folder.Path("whirlix.gif")).isDir());
}

TEST_F(WhirlixRecordingHeadless, CtrlCCopiesTheDrawingOrSaysWhyNot) {
  Make();
  PausedInMotion();
  W().Type(kCtrlC);
  ASSERT_TRUE(Backend.Boxes.empty());
  ASSERT_FALSE(BitmapPixelsNull(Backend.Clipboard));
  std::vector<uint32_t> copied;
  for (int y = 0; y < BitmapPixelsHeight(Backend.Clipboard); ++y)
    for (int x = 0; x < BitmapPixelsWidth(Backend.Clipboard); ++x)
      copied.push_back(BitmapPixelsRow(Backend.Clipboard, y)[x] & 0xFFFFFFu);
  EXPECT_EQ(copied, Shown());

  Backend.ClipboardRefusal = "the clipboard is held by another program";
  W().Type(kCtrlC);
  ASSERT_EQ(Backend.Boxes.size(), 1u);
  EXPECT_EQ(Backend.Boxes[0].second, "The picture was not copied: the clipboard is held by another program.");
}

// A good state opens the figure in it at once; a wrong one is said and changes nothing.
TEST_F(WhirlixRecordingHeadless, AStateOpensTheFigureInItAndAWrongOneChangesNothing) {
  Make();
  const std::string text = "A_w12,9,10,10_syz_m2_c1_p1_v-37.25,12_z1.5_a200.6_t200";
  EXPECT_EQ(Form->OpenState(text), "");
  EXPECT_EQ(FormatFigureState(Form->Engine()->State()), text);
  EXPECT_TRUE(Form->Engine()->Paused());
  const std::vector<uint32_t> shown = Shown();
  EXPECT_NE(FigureBox().Right, -1) << "its picture is drawn at once";
  EXPECT_EQ(Form->OpenState("A_w12,9,10,10_syz_m7_c1_p0_v0,0_z1_a0_t0"),
            "not a state of the figure: the mode 'm7' is not one of 0, 1, 2, 3");
  EXPECT_EQ(FormatFigureState(Form->Engine()->State()), text);
  EXPECT_EQ(Shown(), shown);
}
