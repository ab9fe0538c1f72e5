// The drawing surface on screens of every scale: the picture made at the screen's pixels and shown
// one to one, its lines and labels drawn as finely as the screen shows them, a window moved to a
// screen of another scale following it, and the picture's transparent colour showing what lies
// beneath. The window's frames are drawn by hand here, so two windows show the same angles.
#include "fmDrawTest.h"

#include "Application.h"
#include "QtWidgets.h"
#include "WindowFixture.h"


#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImageReader>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <memory>
#include <set>
#include <string>

namespace {

constexpr int kFrames = 7;

QRgb Rgb(TColor color) { return ToQRgb(color) & 0xFFFFFFu; }

QScreen* ScreenOfRatio(qreal ratio) {
  for (QScreen* screen : QGuiApplication::screens())
    if (screen->devicePixelRatio() == ratio) return screen;
  return nullptr;
}

std::set<QRgb> Colours(const QImage& image) {
  std::set<QRgb> colours;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) colours.insert(image.pixel(x, y) & 0xFFFFFFu);
  return colours;
}

// The box of the pixels that are not the background.
QRect Figure(const QImage& image) {
  const QRgb face = Rgb(clBtnFace);
  QRect box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if ((image.pixel(x, y) & 0xFFFFFFu) != face) box |= QRect(x, y, 1, 1);
  return box;
}

// Rows and columns of the figure that repeat the one before them exactly. A picture made at the
// window's pixels and scaled up repeats a row or column wherever the scaling doubles one (a
// third of them at 1.5, half at 2, whatever the scaler); lines and labels drawn at the screen's
// pixels hardly ever do.
int RepeatedLines(const QImage& picture) {
  const QRgb face = Rgb(clBtnFace);
  const auto row = [&](int y, int i) { return picture.pixel(i, y); };
  const auto column = [&](int x, int i) { return picture.pixel(x, i); };
  const auto repeats = [&](auto line, int count, int length) {
    int n = 0;
    for (int a = 1; a < count; ++a) {
      bool same = true, figure = false;
      for (int i = 0; i < length && same; ++i) {
        same = line(a, i) == line(a - 1, i);
        figure = figure || (line(a, i) & 0xFFFFFFu) != face;
      }
      n += same && figure ? 1 : 0;
    }
    return n;
  };
  return repeats(row, picture.height(), picture.width()) + repeats(column, picture.width(), picture.height());
}

class ScaledWindow : public TWindowFixture {
protected:
  // A window on the screen of that ratio, its timer off and its turns without chance: frames come
  // only from Frames(), the same in every window.
  void Open(qreal ratio) {
    Form.reset();
    CreateForm(fmWhirlix);
    Form.reset(fmWhirlix);
    Form->Engine()->Timer()->SetEnabled(false);
    Form->Engine()->SetRandomSource([](int32_t) { return 0; });
    MoveTo(ratio);
    W()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(W()));
  }

  void MoveTo(qreal ratio) {
    QScreen* screen = ScreenOfRatio(ratio);
    ASSERT_NE(screen, nullptr) << "no screen of ratio " << ratio;
    W()->move(screen->geometry().topLeft() + QPoint(40, 40));
    if (W()->windowHandle() != nullptr) W()->windowHandle()->setScreen(screen);
    ASSERT_TRUE(QTest::qWaitFor([&] { return W()->devicePixelRatioF() == ratio; }, 2000));
  }

  QImage Frames(int count) {
    for (int i = 0; i < count; ++i) Form->Engine()->DrawFrame();
    return Form->TetraBox->Picture().Image().convertToFormat(QImage::Format_RGB32);
  }

  // What the window shows, at the screen's pixels.
  QImage Shown() { return W()->grab().toImage().convertToFormat(QImage::Format_RGB32); }

  // The link labels' area at the window's foot, in screen pixels.
  QRect LabelRow(qreal ratio) {
    const TRect r = Form->Label1->BoundsRect();
    return QRect(0, static_cast<int>(r.Top * ratio) - 1, static_cast<int>(403 * ratio) + 1,
                 static_cast<int>((r.Bottom - r.Top) * ratio) + 3);
  }

};

const struct TScale {
  qreal Ratio;
  int Side;  // the window's 403 pixels on that screen
} kScales[] = {{1.5, 605}, {2, 806}};

TEST_F(ScaledWindow, ThePictureIsMadeAtTheScreensPixels) {
  Open(1);
  QTest::keyClicks(W(), "mm");  // both tetrahedra and the diagonals: every colour of the figure
  const QImage one = Frames(kFrames);
  ASSERT_EQ(one.size(), QSize(403, 403));
  const QRect oneFigure = Figure(one);

  for (const TScale& s : kScales) {
    SCOPED_TRACE("ratio " + std::to_string(s.Ratio));
    Open(s.Ratio);
    QTest::keyClicks(W(), "mm");
    EXPECT_EQ(W()->size(), QSize(403, 403)) << "the window keeps its size in the desktop's units";
    EXPECT_EQ(Form->TetraBox->ClientWidth(), s.Side);
    EXPECT_EQ(Form->TetraBox->ClientHeight(), s.Side);
    const QImage picture = Frames(kFrames);
    ASSERT_EQ(picture.size(), QSize(s.Side, s.Side));

    // The figure fills the same share of the picture as at a scale of 1.
    const QRect figure = Figure(picture);
    const qreal slack = 2 * s.Ratio + 2;
    EXPECT_NEAR(figure.left(), oneFigure.left() * s.Ratio, slack);
    EXPECT_NEAR(figure.top(), oneFigure.top() * s.Ratio, slack);
    EXPECT_NEAR(figure.right(), oneFigure.right() * s.Ratio, slack + 2 * s.Ratio);
    EXPECT_NEAR(figure.bottom(), oneFigure.bottom() * s.Ratio, slack + 2 * s.Ratio);

    // Crisp: the colours of the picture at 1, no blend of them.
    EXPECT_EQ(Colours(picture), Colours(one));
    // Lines and labels drawn at the screen's pixels, which the picture at 1 scaled up is not.
    const int repeated = RepeatedLines(picture);
    const QImage scaledUp = one.scaled(s.Side, s.Side, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    const int scaledRepeats = RepeatedLines(scaledUp);
    EXPECT_GT(scaledRepeats, (figure.width() + figure.height()) / 4) << "the check cannot tell a scaled-up picture";
    EXPECT_LT(repeated * 10, scaledRepeats) << repeated << " rows and columns repeat the one before";
    // The labels are as tall as the ratio makes them: "(LL)" in blue, at a scale of 1 about 11 pixels.
    QImage blue = picture;
    for (int y = 0; y < blue.height(); ++y)
      for (int x = 0; x < blue.width(); ++x)
        if ((blue.pixel(x, y) & 0xFFFFFFu) != Rgb(clBlue)) blue.setPixel(x, y, Rgb(clBtnFace));
    QImage blueOne = one;
    for (int y = 0; y < blueOne.height(); ++y)
      for (int x = 0; x < blueOne.width(); ++x)
        if ((blueOne.pixel(x, y) & 0xFFFFFFu) != Rgb(clBlue)) blueOne.setPixel(x, y, Rgb(clBtnFace));
    ASSERT_FALSE(Figure(blueOne).isEmpty());
    EXPECT_NEAR(Figure(blue).height(), Figure(blueOne).height() * s.Ratio, s.Ratio + 1);

    // Shown one to one: the screen's pixels are the picture's, but where the labels lie.
    const QImage shown = Shown();
    ASSERT_EQ(shown.size(), picture.size());
    const QRect labels = LabelRow(s.Ratio);
    int differ = 0;
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x)
        if (!labels.contains(x, y) && shown.pixel(x, y) != picture.pixel(x, y)) ++differ;
    EXPECT_EQ(differ, 0);

    // "*" saves the picture the window shows, at the screen's pixels.
    QTest::keyClick(W(), '*');
    EXPECT_TRUE(Messages.empty());
    QImageReader gif("test.gif");
    const QImage saved = gif.read().convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(saved.isNull()) << gif.errorString().toStdString();
    EXPECT_TRUE(saved == picture);
  }
}

// Moved to a screen of another scale, the window keeps its size and the next frame is drawn at
// that screen's pixels, as a window opened there draws it.
TEST_F(ScaledWindow, AWindowMovedToAnotherScaleFollowsIt) {
  const auto opened = [&](qreal ratio, int frames) {
    Open(ratio);
    QTest::keyClick(W(), 'm');
    return Frames(frames);
  };
  const QImage atTwo = opened(2, 3 * kFrames);
  const QImage atOne = opened(1, 4 * kFrames);

  Open(1);
  QTest::keyClick(W(), 'm');
  ASSERT_EQ(Frames(2 * kFrames).size(), QSize(403, 403));
  MoveTo(2);
  EXPECT_EQ(W()->size(), QSize(403, 403));
  const QImage moved = Frames(kFrames);
  ASSERT_EQ(moved.size(), QSize(806, 806));
  EXPECT_TRUE(moved == atTwo) << "drawn unlike a window opened at a scale of 2";
  EXPECT_EQ(Shown().size(), QSize(806, 806));
  MoveTo(1);
  const QImage back = Frames(kFrames);
  ASSERT_EQ(back.size(), QSize(403, 403));
  EXPECT_TRUE(back == atOne) << "drawn unlike a window that stayed at a scale of 1";
}

// The picture's transparent colour (its bottom-left pixel's) shows what lies beneath: the window's
// background, or a label when nothing keeps the labels' areas apart.
TEST_F(ScaledWindow, TheTransparentColourShowsWhatLiesBeneath) {
  for (const qreal ratio : {1.0, 2.0}) {
    SCOPED_TRACE("ratio " + std::to_string(ratio));
    Open(ratio);
    Form->TetraBox->SetPassThrough({});  // the labels lie under the drawing everywhere
    const QRgb link = Rgb(clHighlight);
    const auto linkPixels = [&](const QImage& image) {
      int n = 0;
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += (image.pixel(x, y) & 0xFFFFFFu) == link;
      return n;
    };
    // A frame on the window's background: the labels show through it.
    Frames(1);
    EXPECT_GT(linkPixels(Shown()), 20);

    // The same frame over a red band across the labels: they are covered.
    TCanvas* canvas = Form->TetraBox->Canvas();
    canvas->Brush.Color = clRed;
    const TRect row = Form->Label1->BoundsRect();
    canvas->FillRect(TRect{0, static_cast<int32_t>(row.Top * ratio), Form->TetraBox->ClientWidth(),
                           static_cast<int32_t>(row.Bottom * ratio)});
    EXPECT_EQ(linkPixels(Shown()), 0);

    // A picture whose transparent colour is not the background's: those pixels show the
    // background (and the labels), the others the picture.
    canvas->Brush.Color = clYellow;
    canvas->FillRect(TRect{0, 0, Form->TetraBox->ClientWidth(), Form->TetraBox->ClientHeight()});
    canvas->MoveTo(0, 0);
    canvas->LineTo(100, 100);
    const QImage shown = Shown();
    EXPECT_EQ(shown.pixel(static_cast<int>(200 * ratio), static_cast<int>(100 * ratio)) & 0xFFFFFFu, Rgb(clBtnFace));
    EXPECT_EQ(shown.pixel(50, 50) & 0xFFFFFFu, 0u);
    EXPECT_GT(linkPixels(shown), 20);
    EXPECT_EQ(Colours(shown).count(Rgb(clYellow)), 0u);

    // With the labels' areas kept apart and the background's colour transparent, the screen
    // shows the picture as it is.
    Form->FormResize();
    const QImage frame = Frames(1);
    const QImage plain = Shown();
    const QRect labels = LabelRow(ratio);
    int differ = 0;
    for (int y = 0; y < plain.height(); ++y)
      for (int x = 0; x < plain.width(); ++x)
        if (!labels.contains(x, y) && plain.pixel(x, y) != frame.pixel(x, y)) ++differ;
    EXPECT_EQ(differ, 0);
  }
}

}  // namespace
