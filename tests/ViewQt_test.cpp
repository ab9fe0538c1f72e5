// The view held by hand through the toolkit's own events, on the offscreen platform: a mouse drag
// (also one released outside the window, or whose release a box took), a touch screen's taps,
// fingers and long press, a trackpad's pinch, the wheel, the view keys, a paused figure showing
// every change at once, and a resize while paused that "*" then saves. The neutral layer's rules
// are tested on the headless backend (fmDrawTestHeadless_test.cpp); here the Qt backend's
// translation of the events into them is.
#include "fmDrawTest.h"

#include "GifDecode.h"
#include "QtWidgets.h"
#include "TetraProbe.h"
#include "WindowFixture.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPointingDevice>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// One touch screen for the whole program: the toolkit keeps the devices it is told of.
QPointingDevice* TouchScreen() {
  static QPointingDevice* const device = QTest::createTouchDevice(QInputDevice::DeviceType::TouchScreen);
  return device;
}

class ViewQt : public TWindowFixture {
protected:
  void SetUp() override {
    TWindowFixture::SetUp();
    OpenProgramWindow();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form->Engine()->FramesDrawn() > 0; }, 2000));
  }

  // Events through the window, so the toolkit decides which widget takes them.
  QWindow* Window() { return W()->windowHandle(); }
  QWidget* Drawing() { return WidgetOf(*Form->TetraBox); }
  TTetra& Engine() { return *Form->Engine(); }
  bool Running() { return !Engine().Paused(); }
  QImage Shown() { return Form->TetraBox->Picture().Image().convertToFormat(QImage::Format_RGB32); }
  Qt::CursorShape Cursor() { return Drawing()->cursor().shape(); }

  // A few frames with both tetrahedra, then paused by a click.
  void PausedInMotion() {
    QTest::keyClick(W(), 'm');
    const int64_t frames = Engine().FramesDrawn();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Engine().FramesDrawn() >= frames + 3; }, 2000));
    QTest::mouseClick(Window(), Qt::LeftButton, {}, QPoint(200, 200));
    ASSERT_FALSE(Running());
  }

  // The figure's black pixels above the labels' row: their mean, and their spread about it (the
  // root of their mean squared distance from it).
  struct TInk {
    double X = 0, Y = 0, Spread = 0;
  };
  TInk Ink() {
    const QImage picture = Shown();
    std::vector<QPoint> black;
    const int bottom = Form->Label1->Top() - 2;
    for (int y = 0; y < bottom; ++y)
      for (int x = 0; x < picture.width(); ++x)
        if ((picture.pixel(x, y) & 0xFFFFFFu) == 0) black.emplace_back(x, y);
    TInk ink;
    if (black.empty()) return ink;
    for (const QPoint& p : black) ink.X += p.x(), ink.Y += p.y();
    ink.X /= double(black.size());
    ink.Y /= double(black.size());
    for (const QPoint& p : black) ink.Spread += (p.x() - ink.X) * (p.x() - ink.X) + (p.y() - ink.Y) * (p.y() - ink.Y);
    ink.Spread = std::sqrt(ink.Spread / double(black.size()));
    return ink;
  }

  // A wheel's turn over the drawing, handed to the window as the system would hand it.
  void Wheel(QPoint angleDelta, QPoint pixelDelta = {}) {
    const QPointF at(200, 200);
    QWheelEvent wheel(at, Window()->mapToGlobal(at), pixelDelta, angleDelta, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(Window(), &wheel);
  }
};

TEST_F(ViewQt, ADragTurnsTheViewAndNeverPausesWhileAStillPressStillDoes) {
  // Running: the drag turns the view, and its release is no click.
  EXPECT_EQ(Cursor(), Qt::OpenHandCursor);
  QTest::mousePress(Window(), Qt::LeftButton, {}, QPoint(200, 200));
  QTest::mouseMove(Window(), QPoint(220, 190));
  QTest::mouseMove(Window(), QPoint(250, 180));
  EXPECT_EQ(Cursor(), Qt::ClosedHandCursor);
  EXPECT_GT(Engine().ViewY(), 0.0L) << "dragged right: the front turns right";
  EXPECT_LT(Engine().ViewX(), 0.0L) << "dragged up: the front turns up";
  QTest::mouseRelease(Window(), Qt::LeftButton, {}, QPoint(250, 180));
  EXPECT_TRUE(Running());
  EXPECT_EQ(Cursor(), Qt::OpenHandCursor);

  // Paused (no frame comes between two looks): the picture follows the drag at once, without
  // moving the spin on, and the drag leaves it paused.
  QTest::keyClick(W(), ' ');
  ASSERT_FALSE(Running());
  const long double angle = Engine().Angle();
  const QImage before = Shown();
  QTest::mousePress(Window(), Qt::LeftButton, {}, QPoint(200, 200));
  QTest::mouseMove(Window(), QPoint(203, 202));  // within the click distance: nothing moves yet
  EXPECT_EQ(Shown(), before);
  QTest::mouseMove(Window(), QPoint(180, 230));
  EXPECT_NE(Shown(), before);
  EXPECT_EQ(Engine().Angle(), angle);
  QTest::mouseRelease(Window(), Qt::LeftButton, {}, QPoint(180, 230));
  EXPECT_FALSE(Running());

  // A press and a release without moving is a click, and resumes.
  QTest::mousePress(Window(), Qt::LeftButton, {}, QPoint(100, 100));
  QTest::mouseMove(Window(), QPoint(102, 101));
  QTest::mouseRelease(Window(), Qt::LeftButton, {}, QPoint(102, 101));
  EXPECT_TRUE(Running());
  // A press on the drawing just above a link label, released over the label nearly where it was
  // pressed, is no click on the drawing: the label's area is the label's.
  const QPoint corner = WidgetOf(*Form->Label1)->geometry().topLeft();
  QTest::mousePress(Window(), Qt::LeftButton, {}, corner + QPoint(2, -2));
  QTest::mouseRelease(Window(), Qt::LeftButton, {}, corner + QPoint(2, 1));
  EXPECT_TRUE(Running());
  EXPECT_TRUE(Messages.empty());
}

TEST_F(ViewQt, ADragReleasedOutsideTheWindowEnds) {
  QTest::mousePress(Window(), Qt::LeftButton, {}, QPoint(200, 200));
  QTest::mouseMove(Window(), QPoint(300, 200));
  QTest::mouseMove(Window(), QPoint(600, 230));  // beyond the window's edge: the drawing keeps the mouse
  const long double turned = Engine().ViewY();
  EXPECT_GT(turned, 0.0L);
  EXPECT_EQ(Cursor(), Qt::ClosedHandCursor);
  QTest::mouseRelease(Window(), Qt::LeftButton, {}, QPoint(600, 230));
  EXPECT_TRUE(Running()) << "a release outside is no click";
  EXPECT_EQ(Cursor(), Qt::OpenHandCursor);
  QTest::mouseMove(Window(), QPoint(100, 100));  // no button held: no drag
  QTest::mouseMove(Window(), QPoint(50, 60));
  EXPECT_EQ(Engine().ViewY(), turned);
}

// A modal box opened during a drag takes the release; the next move the drawing sees has no button
// held, and ends the drag there.
TEST_F(ViewQt, ADragWhoseReleaseNeverCameEndsWhenTheButtonIsSeenUp) {
  QTest::mousePress(Window(), Qt::LeftButton, {}, QPoint(200, 200));
  QTest::mouseMove(Window(), QPoint(260, 200));
  const long double turned = Engine().ViewY();
  ASSERT_GT(turned, 0.0L);
  QMouseEvent unheld(QEvent::MouseMove, QPointF(300, 200), Drawing()->mapToGlobal(QPointF(300, 200)), Qt::NoButton,
                     Qt::RightButton, Qt::NoModifier);
  QCoreApplication::sendEvent(Drawing(), &unheld);
  EXPECT_EQ(Cursor(), Qt::OpenHandCursor);
  EXPECT_EQ(Engine().ViewY(), turned) << "the move after the lost release turns nothing";
  EXPECT_TRUE(Running());
  QTest::mouseRelease(Window(), Qt::LeftButton, {}, QPoint(300, 200));
  EXPECT_TRUE(Running()) << "the release that comes late is no click";
}

TEST_F(ViewQt, TouchTapsPauseOneFingerTurnsTwoPinchAndAHoldShowsTheHelp) {
  QPointingDevice* screen = TouchScreen();
  // A tap pauses and another resumes: the touch makes no mouse click besides.
  for (const bool running : {false, true}) {
    QTest::touchEvent(Window(), screen).press(1, QPoint(200, 200));
    QTest::touchEvent(Window(), screen).release(1, QPoint(200, 200));
    EXPECT_EQ(Running(), running);
  }
  // One finger turns the view.
  QTest::touchEvent(Window(), screen).press(2, QPoint(200, 200));
  QTest::touchEvent(Window(), screen).move(2, QPoint(230, 200));
  QTest::touchEvent(Window(), screen).move(2, QPoint(260, 190));
  QTest::touchEvent(Window(), screen).release(2, QPoint(260, 190));
  EXPECT_GT(Engine().ViewY(), 0.0L);
  EXPECT_LT(Engine().ViewX(), 0.0L);
  EXPECT_TRUE(Running());
  // Two fingers moving apart zoom in by the growth of their distance; the one standing still is
  // not reported as moved.
  {
    QTest::QTouchEventSequence fingers = QTest::touchEvent(Window(), screen, false);
    fingers.press(3, QPoint(150, 200)).press(4, QPoint(250, 200)).commit();
    fingers.stationary(3).move(4, QPoint(300, 200)).commit();
    fingers.release(3, QPoint(150, 200)).release(4, QPoint(300, 200)).commit();
  }
  EXPECT_NEAR(double(Engine().Zoom()), 1.5, 1e-9);
  EXPECT_TRUE(Running());
  // A long press shows the help, and its lift makes no tap.
  QTest::touchEvent(Window(), screen).press(5, QPoint(200, 200));
  QTest::qWait(600);
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0], TfmWhirlix::kHelpText);
  QTest::touchEvent(Window(), screen).release(5, QPoint(200, 200));
  EXPECT_TRUE(Running());
  // A touch the system takes back ends every finger: the lift after it is no tap.
  QTest::touchEvent(Window(), screen).press(6, QPoint(200, 200));
  QTouchEvent cancel(QEvent::TouchCancel, screen);
  QCoreApplication::sendEvent(Drawing(), &cancel);
  QTest::touchEvent(Window(), screen).release(6, QPoint(200, 200));
  EXPECT_TRUE(Running());
  EXPECT_EQ(Messages.size(), 1u);
}

// A trackpad's pinch is the system's gesture; the fingers on a trackpad are no touch screen's.
TEST_F(ViewQt, ATrackpadsPinchZoomsAndItsFingersAreNoTouches) {
  const QPointF at(200, 200);
  const auto gesture = [&](Qt::NativeGestureType type, qreal value) {
    QNativeGestureEvent event(type, QPointingDevice::primaryPointingDevice(), 2, at, at, Drawing()->mapToGlobal(at),
                              value, QPointF(), 1);
    QCoreApplication::sendEvent(Drawing(), &event);
    return event.isAccepted();
  };
  gesture(Qt::BeginNativeGesture, 0);
  EXPECT_TRUE(gesture(Qt::ZoomNativeGesture, 0.5));
  EXPECT_NEAR(double(Engine().Zoom()), 1.5, 1e-9);
  EXPECT_TRUE(gesture(Qt::ZoomNativeGesture, -0.2));
  EXPECT_NEAR(double(Engine().Zoom()), 1.2, 1e-9);
  gesture(Qt::RotateNativeGesture, 30);
  gesture(Qt::EndNativeGesture, 0);
  EXPECT_NEAR(double(Engine().Zoom()), 1.2, 1e-9) << "a turn of the fingers zooms nothing";

  static QPointingDevice* const pad = QTest::createTouchDevice(QInputDevice::DeviceType::TouchPad);
  const QPointF from(200, 200), to(260, 200);
  QEventPoint down(1, QEventPoint::Pressed, from, Drawing()->mapToGlobal(from));
  QTouchEvent press(QEvent::TouchBegin, pad, Qt::NoModifier, {down});
  QCoreApplication::sendEvent(Drawing(), &press);
  EXPECT_FALSE(press.isAccepted()) << "left to the toolkit";
  QEventPoint moved(1, QEventPoint::Updated, to, Drawing()->mapToGlobal(to));
  QTouchEvent move(QEvent::TouchUpdate, pad, Qt::NoModifier, {moved});
  QCoreApplication::sendEvent(Drawing(), &move);
  QEventPoint up(1, QEventPoint::Released, to, Drawing()->mapToGlobal(to));
  QTouchEvent release(QEvent::TouchEnd, pad, Qt::NoModifier, {up});
  QCoreApplication::sendEvent(Drawing(), &release);
  EXPECT_EQ(Engine().ViewY(), 0.0L);
  EXPECT_TRUE(Running());
}

// The figure's black pixels (its edges, and the halo of a pale label) about the figure's centre:
// zoomed by a factor, their mean's distance from the centre and their spread about the mean grow by
// that factor. A box round them would not: a label's text keeps its size.
TEST_F(ViewQt, TheWheelZoomsAboutTheFiguresCentre) {
  PausedInMotion();
  // The figure's centre lies twice its size (a quarter of the height) from the top-left corner.
  const double centre = 2 * (Drawing()->height() / kSizeDivisor);
  const TInk start = Ink();
  const struct {
    const char* Name;
    QPoint Angle;
    QPoint Pixels;
    double Factor;
  } cases[] = {
      {"a notch away", {0, 120}, {}, double(kZoomStep)},
      {"two notches toward", {0, -240}, {}, 1 / double(kZoomStep * kZoomStep)},
      {"a trackpad's quarter notch, with pixels", {0, 30}, {0, 12}, std::pow(double(kZoomStep), 0.25)},
      {"sideways", {120, 0}, {}, 1},
      {"pixels alone", {}, {0, 40}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    QTest::keyClick(W(), Qt::Key_Home);
    Wheel(c.Angle, c.Pixels);
    const TInk zoomed = Ink();
    EXPECT_NEAR(zoomed.Spread / start.Spread, c.Factor, 0.025);
    EXPECT_NEAR(zoomed.X - centre, c.Factor * (start.X - centre), 2.0);
    EXPECT_NEAR(zoomed.Y - centre, c.Factor * (start.Y - centre), 2.0);
  }
  EXPECT_FALSE(Running());
}

TEST_F(ViewQt, PausedTheKeysTurnAndComeBackPixelForPixel) {
  PausedInMotion();
  const QImage start = Shown();
  const long double angle = Engine().Angle();
  const struct {
    Qt::Key There, Back;
  } pairs[] = {{Qt::Key_Right, Qt::Key_Left}, {Qt::Key_Up, Qt::Key_Down}, {Qt::Key_PageUp, Qt::Key_PageDown}};
  for (const auto& p : pairs) {
    SCOPED_TRACE(p.There);
    for (int i = 0; i < 3; ++i) QTest::keyClick(W(), p.There);
    EXPECT_NE(Shown(), start);
    for (int i = 0; i < 3; ++i) QTest::keyClick(W(), p.Back);
    EXPECT_EQ(Shown(), start);
  }
  // With Ctrl or Alt held the keys are the system's.
  QTest::keyClick(W(), Qt::Key_Right, Qt::ControlModifier);
  QTest::keyClick(W(), Qt::Key_PageUp, Qt::AltModifier);
  EXPECT_EQ(Shown(), start);

  // After a drag and a zoom, Home gives back the picture from before them.
  QTest::mousePress(Window(), Qt::LeftButton, {}, QPoint(150, 150));
  QTest::mouseMove(Window(), QPoint(180, 200));
  QTest::mouseMove(Window(), QPoint(210, 250));
  QTest::mouseRelease(Window(), Qt::LeftButton, {}, QPoint(210, 250));
  Wheel({0, 120});
  EXPECT_NE(Shown(), start);
  QTest::keyClick(W(), Qt::Key_Home);
  EXPECT_EQ(Shown(), start);
  EXPECT_EQ(Engine().Angle(), angle);
  EXPECT_FALSE(Running()) << "nothing of it resumed the spin";
}

TEST_F(ViewQt, PausedTheCommandsShowAtOnce) {
  PausedInMotion();
  for (const char key : {'m', 'c', 'M', 'C'}) {
    SCOPED_TRACE(std::string(1, key));
    const QImage before = Shown();
    const long double angle = Engine().Angle();
    QTest::keyClick(W(), key);  // no event is handled between the key and the look
    EXPECT_NE(Shown(), before);
    EXPECT_EQ(Engine().Angle(), angle);
  }
  EXPECT_FALSE(Running());
}

TEST_F(ViewQt, AResizeWhilePausedShowsTheNewSizeAndStarSavesIt) {
  PausedInMotion();
  const TInk before = Ink();
  const long double angle = Engine().Angle();
  W()->resize(520, 300);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Form->TetraBox->Picture().Image().size() == QSize(520, 300); }, 2000));
  // The figure's size follows the height: 300 / 4 for 403 / 4, its edges' spread with it.
  EXPECT_NEAR(Ink().Spread / before.Spread, 75.0 / 100.0, 0.03);
  EXPECT_EQ(Engine().Angle(), angle);
  EXPECT_FALSE(Running());
  QTest::keyClick(W(), '*');
  ASSERT_TRUE(Messages.empty()) << Messages.front();
  QFile file(QStringLiteral("test.gif"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  const TDecodedGif gif = DecodeGif(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<size_t>(bytes.size()));
  ASSERT_TRUE(gif.Ok) << gif.Error;
  EXPECT_EQ(gif.Width, 520);
  EXPECT_EQ(gif.Height, 300);
  ASSERT_EQ(gif.Frames.size(), 1u);
  const QImage shown = Shown();
  int differing = 0;
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 520; ++x)
      differing += gif.Frames[0].Rgb[size_t(y) * 520 + x] != (shown.pixel(x, y) & 0xFFFFFFu);
  EXPECT_EQ(differing, 0);
}

}  // namespace
