// The main window driven as a user would: keys, clicks, right clicks, resizing, link labels.
#include "fmDrawTest.h"

#include "Dialogs.h"
#include "Random.h"
#include "ShellOpen.h"
#include "TetraProbe.h"
#include "QtWidgets.h"
#include "WindowFixture.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <limits>
#include <memory>
#include <string>
#include <vector>


namespace {

struct TState {
  long double Red, Green, Blue, White;
  bool SpinX, SpinY, SpinZ;
  int32_t Mode, ColorSet;
  bool Running;
  friend bool operator==(const TState&, const TState&) = default;
};

class WindowTest : public TWindowFixture {
protected:
  void SetUp() override {
    TWindowFixture::SetUp();
    OpenProgramWindow();
    if (HasFatalFailure()) return;
  }

  TTetraProbe P() { return TTetraProbe{*Form->Engine()}; }
  TState State() {
    TTetraProbe p = P();
    return TState{p.Red(),  p.Green(), p.Blue(),     p.White(), p.SpinX(), p.SpinY(),
                  p.SpinZ(), p.Mode(), p.ColorSet(), Form->Engine()->Timer()->Enabled()};
  }
  // Mouse events through the window, so the toolkit decides which control is under the pointer.
  QWindow* Window() { return W()->windowHandle(); }
};

TEST_F(WindowTest, CaptionSizeAndStackingOrder) {
  EXPECT_EQ(W()->windowTitle().toStdString(), "Whirlix - a pair of holons making a cube - whirlix@example.org");
  EXPECT_EQ(W()->width(), 403);
  EXPECT_EQ(W()->height(), 403);
  EXPECT_EQ(WidgetOf(*Form->TetraBox)->geometry(), W()->rect());
  // Bottom to top: Label4, Label3, Label2, Label1, Label5, TetraBox.
  const QObjectList children = W()->children();
  const std::vector<QObject*> expected = {WidgetOf(*Form->Label4), WidgetOf(*Form->Label3), WidgetOf(*Form->Label2),
                                          WidgetOf(*Form->Label1), WidgetOf(*Form->Label5), WidgetOf(*Form->TetraBox)};
  std::vector<QObject*> widgets;
  for (QObject* c : children)
    if (c->isWidgetType()) widgets.push_back(c);
  EXPECT_EQ(widgets, expected);
  const std::vector<std::pair<TLabel*, const char*>> captions = {
      {Form->Label1, "HSV-Lab"}, {Form->Label2, "Color-Mix Lab"}, {Form->Label3, "Unisphor"},
      {Form->Label4, "Whirlix"}, {Form->Label5, "Spectrum"}};
  for (const auto& [label, caption] : captions) {
    EXPECT_EQ(label->Caption(), caption);
    EXPECT_EQ(label->FontColor(), clHighlight);
    EXPECT_TRUE(WidgetOf(*label)->font().underline());
    EXPECT_EQ(WidgetOf(*label)->toolTip().toStdString(), label->Hint());
  }
}

TEST_F(WindowTest, TypedCharactersReachTheirCommands) {
  const TState start = State();
  const struct {
    char Key;
    long double TState::*Weight;
    long double Expected;
  } weights[] = {{'R', &TState::Red, 11}, {'r', &TState::Red, 9},   {'G', &TState::Green, 11},
                 {'g', &TState::Green, 9}, {'B', &TState::Blue, 11}, {'b', &TState::Blue, 9},
                 {'W', &TState::White, 11}, {'w', &TState::White, 9}};
  for (const auto& w : weights) {
    QTest::keyClick(W(), w.Key);
    EXPECT_EQ(State().*w.Weight, w.Expected) << w.Key;
    QTest::keyClick(W(), '0');
    EXPECT_EQ(State(), start) << "after 0";
  }
  QTest::keyClicks(W(), "xYz");
  EXPECT_FALSE(State().SpinX || State().SpinY || State().SpinZ);
  QTest::keyClicks(W(), "mMc");
  EXPECT_EQ(State().Mode, 2);
  EXPECT_EQ(State().ColorSet, 1);
  QTest::keyClick(W(), ' ');
  EXPECT_FALSE(State().Running);
  QTest::keyClick(W(), ' ');
  EXPECT_TRUE(State().Running);
}

TEST_F(WindowTest, OtherKeysChangeNothing) {
  const TState start = State();
  // Characters without a command, the star (which saves the picture instead), and keys that type
  // no character at all.
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape, Qt::Key_Backspace, Qt::Key_Tab, Qt::Key_5, Qt::Key_Q,
                            Qt::Key_Asterisk, Qt::Key_Left, Qt::Key_F1, Qt::Key_Shift, Qt::Key_Home}) {
    QTest::keyClick(W(), key);
    EXPECT_EQ(State(), start) << "key " << key;
  }
  // Tab moved no focus away: the window still takes the next command.
  QTest::keyClick(W(), 'm');
  EXPECT_EQ(State().Mode, 1);
}

TEST_F(WindowTest, AClickOnTheDrawingPausesAndResumes) {
  const QPoint middle(200, 200);
  QTest::mouseClick(Window(), Qt::LeftButton, {}, middle);
  EXPECT_FALSE(State().Running);
  QTest::mouseClick(Window(), Qt::LeftButton, {}, middle);
  EXPECT_TRUE(State().Running);
  QTest::mouseDClick(Window(), Qt::LeftButton, {}, middle);
  EXPECT_FALSE(State().Running) << "a double click toggles once";
  QTest::mouseClick(Window(), Qt::LeftButton, {}, middle);
  // A press alone does nothing; the release over the drawing makes the click.
  QTest::mousePress(Window(), Qt::LeftButton, {}, middle);
  EXPECT_TRUE(State().Running);
  QTest::mouseRelease(Window(), Qt::LeftButton, {}, middle);
  EXPECT_FALSE(State().Running);
  EXPECT_TRUE(Messages.empty());
}

TEST_F(WindowTest, ARightPressShowsTheHelpAndNeverPauses) {
  QTest::mousePress(Window(), Qt::RightButton, {}, QPoint(150, 120));
  QTest::mouseRelease(Window(), Qt::RightButton, {}, QPoint(150, 120));
  QTest::mouseClick(Window(), Qt::RightButton, {}, QPoint(20, 20));
  ASSERT_EQ(Messages.size(), 2u);
  // The twelve lines as they always were, then the view's controls, the recording and the copy.
  EXPECT_EQ(Messages[0].substr(0, Messages[0].find("drag")),
            "*-make gif\r\nC-colors\r\nspace-pause\r\nclick-pause\r\n0 clear\r\nR+ r-\r\nG+ g-\r\nB+ b-\r\n"
            "W+ w-\r\nX +/-\r\nY +/-\r\nZ +/-\r\n");
  EXPECT_EQ(Messages[0].substr(Messages[0].find("drag")),
            "drag-turn\r\narrows-turn 5 degrees\r\nwheel PgUp PgDn-zoom\r\nHome-view back\r\n"
            "tap-pause  hold-help\r\nfinger-turn  pinch-zoom\r\n"
            "Ctrl+R-record whirlix.gif (page: Alt+R)\r\nEsc-stop recording\r\nCtrl+C-copy picture\r\n");
  EXPECT_EQ(Messages[1], Messages[0]);
  EXPECT_TRUE(State().Running);
}

TEST_F(WindowTest, LabelsSitInARowAtTheFoot) {
  const QSize sizes[] = {{403, 403}, {640, 480}, {120, 200}, {60, 10}, {300, 3}};
  for (const QSize& size : sizes) {
    SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
    W()->resize(size);
    QCoreApplication::processEvents();
    ASSERT_EQ(W()->size(), size);
    TLabel* l1 = Form->Label1;
    // One row whose bottom lies 4 pixels above the client area's bottom, measured by Label1.
    for (TLabel* label : {Form->Label1, Form->Label2, Form->Label3, Form->Label4, Form->Label5})
      EXPECT_EQ(label->Top(), size.height() - l1->Height() - 4);
    // From the left: HSV-Lab, Color-Mix Lab, Spectrum, 8 pixels apart after an 8-pixel margin.
    EXPECT_EQ(l1->Left(), 8);
    EXPECT_EQ(Form->Label2->Left(), l1->Left() + l1->Width() + 8);
    EXPECT_EQ(Form->Label5->Left(), Form->Label2->Left() + Form->Label2->Width() + 8);
    // From the right: Unisphor, Whirlix, 8 pixels apart before an 8-pixel margin.
    EXPECT_EQ(Form->Label4->Left() + Form->Label4->Width(), size.width() - 8);
    EXPECT_EQ(Form->Label3->Left() + Form->Label3->Width(), Form->Label4->Left() - 8);
    // The drawing fills the client area whatever its size.
    EXPECT_EQ(WidgetOf(*Form->TetraBox)->geometry(), W()->rect());
  }
}

TEST_F(WindowTest, HoverLightsOneLabelAtATime) {
  const QPoint on1 = WidgetOf(*Form->Label1)->geometry().center();
  const QPoint on2 = WidgetOf(*Form->Label2)->geometry().center();
  QTest::mouseMove(Window(), QPoint(200, 200));
  QTest::mouseMove(Window(), on1);
  EXPECT_TRUE(QTest::qWaitFor([&] { return Form->Label1->FontColor() == clHotLight; }, 1000));
  QTest::mouseMove(Window(), on2);
  EXPECT_TRUE(QTest::qWaitFor([&] { return Form->Label2->FontColor() == clHotLight; }, 1000));
  EXPECT_EQ(Form->Label1->FontColor(), clHighlight);
  QTest::mouseMove(Window(), QPoint(200, 200));
  EXPECT_TRUE(QTest::qWaitFor([&] { return Form->Label2->FontColor() == clHighlight; }, 1000));
}

struct TShellCall {
  std::string Verb, File, Parameters, Directory;
  int32_t Show;
};
std::vector<TShellCall> gShellCalls;

HINSTANCE RecordShellExecute(HWND, const char* verb, const char* file, const char* params, const char* dir,
                             int32_t show) {
  gShellCalls.push_back({verb, file, params, dir, show});
  return SE_ERR_NOASSOC;  // the shell could not do it: nothing is to be reported
}

TEST_F(WindowTest, ALabelClickOpensItsAddress) {
  gShellCalls.clear();
  const TShellExecute old = SetShellExecute(RecordShellExecute);
  for (TLabel* label : {Form->Label1, Form->Label2, Form->Label3, Form->Label4, Form->Label5})
    QTest::mouseClick(Window(), Qt::LeftButton, {}, WidgetOf(*label)->geometry().center());
  SetShellExecute(old);
  ASSERT_EQ(gShellCalls.size(), 5u);
  const std::vector<TLabel*> order = {Form->Label1, Form->Label2, Form->Label3, Form->Label4, Form->Label5};
  for (size_t i = 0; i < order.size(); ++i) {
    EXPECT_EQ(gShellCalls[i].Verb, "open");
    EXPECT_EQ(gShellCalls[i].File, order[i]->Hint());
    EXPECT_EQ(gShellCalls[i].Show, SW_SHOWNORMAL);
  }
  EXPECT_EQ(gShellCalls[0].File, "https://en.wikipedia.org/wiki/HSL_and_HSV");
  // The program's own pages are shipped beside it.
  for (TLabel* own : {Form->Label3, Form->Label4}) {
    const QUrl url(QString::fromStdString(own->Hint()));
    EXPECT_TRUE(url.isLocalFile());
    EXPECT_TRUE(QFileInfo::exists(url.toLocalFile())) << own->Hint();
  }
  EXPECT_TRUE(State().Running) << "a label click is not a click on the drawing";
  EXPECT_TRUE(Messages.empty());
}

TEST_F(WindowTest, AnErrorInAHandlerIsShownAndTheProgramGoesOn) {
  P().Mode() = std::numeric_limits<int32_t>::max();  // the next mode overflows
  QTest::keyClick(W(), 'm');
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0], "Integer overflow");
  P().Mode() = 0;
  QTest::keyClick(W(), 'm');
  EXPECT_EQ(P().Mode(), 1);

  // An error inside a frame stops the animation; one pause command starts it again.
  P().LastVertex() = 9;
  ASSERT_TRUE(QTest::qWaitFor([&] { return Messages.size() == 2; }, 2000));
  EXPECT_EQ(Messages[1], "Range check error");
  EXPECT_FALSE(State().Running);
  P().LastVertex() = 8;
  const long double angle = P().Angle();
  QTest::keyClick(W(), ' ');
  EXPECT_TRUE(QTest::qWaitFor([&] { return P().Angle() != angle; }, 2000));
  EXPECT_EQ(Messages.size(), 2u);
}

TEST_F(WindowTest, TheWholeFigureShowsInALargerWindow) {
  ASSERT_TRUE(QTest::qWaitFor([&] { return P().Size() == 100; }, 2000));
  EXPECT_EQ(Form->TetraBox->Picture().Image().size(), QSize(403, 403));
  W()->resize(640, 720);
  ASSERT_TRUE(QTest::qWaitFor([&] { return P().Size() == 180; }, 2000));
  EXPECT_EQ(Form->TetraBox->Picture().Image().size(), QSize(640, 720));
  // Black edge pixels appear beyond the old picture's bottom edge.
  QTest::keyClicks(W(), "mm");  // both tetrahedra and the diagonals: the figure fills out
  QTest::qWait(200);
  const QImage picture = Form->TetraBox->Picture().Image();
  int blackBelow = 0;
  for (int y = 403; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) blackBelow += (picture.pixel(x, y) & 0xFFFFFF) == 0;
  EXPECT_GT(blackBelow, 50);
}

// Made only wider, the window shows the figure's right part, which lies beyond the old width, and
// no stale lines where the picture grew.
TEST_F(WindowTest, TheWholeFigureShowsInAWindowMadeOnlyWider) {
  QTest::keyClicks(W(), "mm");  // both tetrahedra and the diagonals: the figure fills out
  W()->resize(200, 300);
  ASSERT_TRUE(QTest::qWaitFor([&] { return P().Size() == 75; }, 2000));
  QTest::qWait(150);
  W()->resize(640, 300);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Form->TetraBox->Picture().Image().width() == 640; }, 2000));
  QTest::qWait(150);
  EXPECT_EQ(P().Size(), 75);
  EXPECT_EQ(Form->TetraBox->Picture().Image().size(), QSize(640, 300));
  // The figure's centre is at x = 150 and its corners reach about 130 pixels from it.
  const QImage picture = Form->TetraBox->Picture().Image();
  const auto blackIn = [&](int left, int right) {
    int n = 0;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = left; x < right; ++x) n += (picture.pixel(x, y) & 0xFFFFFF) == 0;
    return n;
  };
  EXPECT_GT(blackIn(200, 300), 20) << "the figure is cut off at the old width";
  EXPECT_EQ(blackIn(300, 640), 0) << "stale lines in the widened part";
}

TEST_F(WindowTest, TheScreenShowsTheFigureOverTheLabels) {
  QTest::qWait(300);
  const QImage shot = W()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const auto count = [&](QRgb colour, const QRect& area) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x) n += (shot.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
    return n;
  };
  EXPECT_GT(count(qRgb(0, 0, 0), QRect(0, 0, 403, 380)), 300) << "black edges";
  EXPECT_GT(count(qRgb(0, 0, 255), QRect(0, 0, 403, 380)), 5) << "the blue label";
  EXPECT_GT(count(qRgb(255, 0, 0), QRect(0, 0, 403, 380)), 5) << "the red label";
  const TColor link = ColorToRGB(clHighlight);
  EXPECT_GT(count(qRgb(GetRValue(link), GetGValue(link), GetBValue(link)), WidgetOf(*Form->Label1)->geometry()), 5)
      << "the link labels show through";
}

TEST_F(WindowTest, StarSavesThePictureAsAGif) {
  QTest::qWait(200);
  QTest::keyClick(W(), ' ');  // hold the picture still
  const TState before = State();
  QTest::keyClick(W(), '*');
  EXPECT_EQ(State(), before) << "the star is not an engine command";
  ASSERT_TRUE(Messages.empty()) << Messages.front();
  QImageReader reader(QStringLiteral("test.gif"));
  const QImage saved = reader.read();
  ASSERT_FALSE(saved.isNull()) << reader.errorString().toStdString();
  const QImage picture = Form->TetraBox->Picture().Image().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(saved.size(), picture.size());
  const QImage savedRgb = saved.convertToFormat(QImage::Format_RGB32);
  int differing = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) differing += savedRgb.pixel(x, y) != picture.pixel(x, y);
  EXPECT_EQ(differing, 0);
  // A second press replaces the file, and leaves nothing else beside it.
  QTest::keyClick(W(), 'm');
  QTest::keyClick(W(), ' ');
  QTest::qWait(200);
  QTest::keyClick(W(), ' ');
  QTest::keyClick(W(), '*');
  EXPECT_TRUE(Messages.empty());
  EXPECT_EQ(QDir::current().entryList(QDir::Files | QDir::Hidden), QStringList{"test.gif"});
}

// The recorder renders what the window shows: its first frame for some keys is the window's first
// picture after the same keys, pixel for pixel.
TEST(RecorderAgainstTheWindow, FirstFrameIsTheWindowsFirstPicture) {
  const char kKeys[] = "mm c rrr";  // two spaces: paused and running again
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  RandomRestart();  // the window's spin starts from the generator's first number, as in a new program
  CreateForm(fmWhirlix);
  std::unique_ptr<TfmWhirlix> form(fmWhirlix);
  for (const char c : std::string(kKeys)) form->Engine()->KeyCommand(c);  // before the first tick
  WidgetOf(*form)->show();
  TTetraProbe probe{*form->Engine()};
  ASSERT_TRUE(QTest::qWaitFor([&] { return probe.Angle() != 0.0L; }, 5000));
  form->Engine()->Timer()->SetEnabled(false);
  ASSERT_LT(probe.Angle(), 4.0L) << "more than one tick went by";
  const QImage window = form->TetraBox->Picture().Image().convertToFormat(QImage::Format_RGB32);
  form.reset();
  fmWhirlix = nullptr;

  QProcess record;
  record.start(QStringLiteral(RECORD_TOOL),
               {"--frames", "1", "--keys", kKeys, "--quiet", "--dump-frames", folder.path(), "-o",
                folder.filePath("first.gif")});
  ASSERT_TRUE(record.waitForFinished(30000));
  ASSERT_EQ(record.exitCode(), 0) << record.readAllStandardError().toStdString();
  const QImage dumped = QImage(folder.filePath("frame-00000.ppm")).convertToFormat(QImage::Format_RGB32);
  QImageReader reader(folder.filePath("first.gif"));
  const QImage gif = reader.read().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(dumped.size(), window.size());
  EXPECT_EQ(dumped, window);
  EXPECT_EQ(gif, window);
}

}  // namespace
