// The form's window on Windows at its screen's DPI. The form and its controls speak in logical
// pixels (96 to the inch) at every DPI; the window shows device pixels: its client area, the
// drawing surface's size as the engine sees it, the labels' faces and places, where the mouse
// finds them, what it hands them, and their tooltips all follow the DPI, and WM_DPICHANGED
// carries them to a new one. The drawing is held and turned by the left button (a press that
// moves is a drag, not a click, until the release, the mouse's capture lost or a release that
// never came), zoomed by the wheel, shows an open hand and a closed one while held, and the
// window hands the keys that type nothing to the form.
#include "Image.h"
#include "Label.h"
#include "Win32Window.h"
#include "WindowDpi.h"

#include <gtest/gtest.h>

#include <commctrl.h>
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

// The client area's side in logical pixels: at 192 DPI the window still fits a 1024x768 display,
// to which Wine holds a window's size.
constexpr int kSide = 300;
const TFontFace kLinkFace{"MS Shell Dlg 2", -11, true};

// A window like the program's: a link label at its foot under a drawing surface that fills the
// window and leaves the label's area to it; the label is placed again after every resize.
class TDpiForm {
public:
  TDpiForm() {
    Form.SetClientSize(kSide, kSide);
    Link = new TLabel(&Form);
    Link->SetLabelFont(kLinkFace);
    Link->SetCaption("Whirlix");
    Link->SetHint("the program's page");
    Link->OnClick = [this](TObject*) { ++LinkClicks; };
    Link->OnMouseEnter = [this](TObject*) { ++LinkEntered; };
    Link->OnMouseLeave = [this](TObject*) { ++LinkLeft; };
    Surface = new TImage(&Form);
    Surface->SetAlign(alClient);
    Surface->OnMouseDown = [this](TObject*, TMouseButton, int32_t x, int32_t y) { Presses.emplace_back(x, y); };
    Surface->OnClick = [this](TObject*) { ++SurfaceClicks; };
    Surface->SetOnDrag([this](TObject*, double dx, double dy) {
      ++Drags;
      DragX += dx;
      DragY += dy;
      CursorWhileDragged = GetCursor();
    });
    Surface->OnWheel = [this](TObject*, double notches) { Wheels.push_back(notches); };
    Form.OnKeyDown = [this](TObject*, TKey key) { Keys.push_back(key); };
    Form.OnResize = [this](TObject*) { Place(); };
    Place();
  }

  HWND Window() const { return WindowHandle(Form); }
  // The window at dpi, its client area kSide logical pixels there.
  void SetDpi(int dpi) { ChangeWindowDpi(Window(), dpi, DevicePixels(kSide, dpi), DevicePixels(kSide, dpi)); }
  // The mouse moved to (x, y) of the client area, in device pixels.
  void Move(int x, int y) { SendMessageW(Window(), WM_MOUSEMOVE, 0, MAKELPARAM(x, y)); }
  // A left click at (x, y) of the client area, in device pixels.
  void Click(int x, int y) {
    SendMessageW(Window(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    SendMessageW(Window(), WM_LBUTTONUP, 0, MAKELPARAM(x, y));
  }
  // The mouse at (x, y) of the client area with the left button held (the capture brings places
  // outside it, below 0 too).
  void Drag(int x, int y) { SendMessageW(Window(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y)); }
  // The wheel turned by delta (WHEEL_DELTA a notch) with the mouse at (x, y) of the client area.
  void Wheel(int x, int y, int delta) {
    POINT p{x, y};
    ClientToScreen(Window(), &p);
    SendMessageW(Window(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(delta)), MAKELPARAM(p.x, p.y));
  }

  TCustomForm Form;
  TLabel* Link;
  TImage* Surface;
  int LinkClicks = 0;
  int LinkEntered = 0;
  int LinkLeft = 0;
  std::vector<std::pair<int32_t, int32_t>> Presses;
  int SurfaceClicks = 0;
  int Drags = 0;
  double DragX = 0, DragY = 0;
  HCURSOR CursorWhileDragged = nullptr;
  std::vector<double> Wheels;
  std::vector<TKey> Keys;

private:
  void Place() {
    Link->SetLeft(8);
    Link->SetTop(Form.ClientHeight() - Link->Height() - 4);
    Surface->SetPassThrough({Link->BoundsRect()});
  }
};

TRect DeviceRect(const TRect& r, int dpi) {
  return {DevicePixels(r.Left, dpi), DevicePixels(r.Top, dpi), DevicePixels(r.Right, dpi), DevicePixels(r.Bottom, dpi)};
}

TEST(FormWindow, TheClientAreaIsTheLogicalSizeAtTheWindowsDpi) {
  for (const TDpiCase& c : kDpiCases) {
    const int dpi = c.Dpi;
    SCOPED_TRACE(dpi);
    TDpiForm f;
    const int side = DevicePixels(kSide, dpi);
    // Asked its size at the new DPI, the window wants its logical client area there.
    SIZE wanted{0, 0};
    ASSERT_TRUE(SendMessageW(f.Window(), WM_GETDPISCALEDSIZE, dpi, reinterpret_cast<LPARAM>(&wanted)));
    RECT frame{0, 0, 0, 0};
    AdjustWindowRectExForDpi(&frame, static_cast<DWORD>(GetWindowLongPtrW(f.Window(), GWL_STYLE)), FALSE,
                             static_cast<DWORD>(GetWindowLongPtrW(f.Window(), GWL_EXSTYLE)), dpi);
    EXPECT_EQ(wanted.cx - (frame.right - frame.left), side);
    EXPECT_EQ(wanted.cy - (frame.bottom - frame.top), side);

    f.SetDpi(dpi);
    RECT client{};
    GetClientRect(f.Window(), &client);
    EXPECT_EQ(client.right, side);
    EXPECT_EQ(client.bottom, side);
    EXPECT_EQ(f.Form.ClientWidth(), kSide);
    EXPECT_EQ(f.Form.ClientHeight(), kSide);
    // The surface fills the window in logical pixels; the engine sees its device pixels.
    EXPECT_EQ(f.Surface->BoundsRect(), (TRect{0, 0, kSide, kSide}));
    EXPECT_EQ(f.Surface->ClientWidth(), side);
    EXPECT_EQ(f.Surface->ClientHeight(), side);
    EXPECT_EQ(f.Link->Left(), 8);
    EXPECT_EQ(f.Link->Top() + f.Link->Height() + 4, kSide) << "placed at the foot by the resize";
  }
}

// Its face made at the DPI, the label measures about as many logical pixels at every DPI (a face
// left at 96 would shrink it by the scale; a size left in device pixels would grow it).
TEST(FormWindow, ALabelKeepsItsLogicalSizeAtEveryDpi) {
  TDpiForm at96;
  const int32_t width = at96.Link->Width();
  const int32_t height = at96.Link->Height();
  ASSERT_GT(width, 20);
  ASSERT_GT(height, 10);
  for (const TDpiCase& c : kDpiCases) {
    const int dpi = c.Dpi;
    SCOPED_TRACE(dpi);
    TDpiForm f;
    f.SetDpi(dpi);
    EXPECT_LE(std::abs(f.Link->Width() - width), 3) << f.Link->Width() << " for " << width;
    EXPECT_LE(std::abs(f.Link->Height() - height), 1) << f.Link->Height() << " for " << height;
  }
}

// The mouse finds the label where the window shows it, in device pixels, and the surface is told
// of a press in logical pixels.
TEST(FormWindow, TheMouseFindsControlsWhereTheyAreShown) {
  for (const TDpiCase& c : kDpiCases) {
    const int dpi = c.Dpi;
    SCOPED_TRACE(dpi);
    TDpiForm f;
    f.SetDpi(dpi);
    const TRect link = DeviceRect(f.Link->BoundsRect(), dpi);
    const int middleY = (link.Top + link.Bottom) / 2;
    f.Click((link.Left + link.Right) / 2, middleY);
    EXPECT_EQ(f.LinkClicks, 1) << "a click on the label as shown";
    EXPECT_TRUE(f.Presses.empty());

    f.Click(link.Left - 1, middleY);
    EXPECT_EQ(f.LinkClicks, 1) << "a click just left of the label";
    ASSERT_EQ(f.Presses.size(), 1u);
    EXPECT_EQ(f.Presses.back().first, MulDiv(link.Left - 1, 96, dpi));

    f.Click(DevicePixels(200, dpi), DevicePixels(100, dpi));
    ASSERT_EQ(f.Presses.size(), 2u);
    EXPECT_EQ(f.Presses.back(), std::make_pair(200, 100));
  }
}

// The mouse enters the label where the window shows it and leaves it for the surface, or for
// outside the window; moves within either enter nothing again.
TEST(FormWindow, TheMouseEntersAndLeavesALabelWhereItIsShown) {
  for (const TDpiCase& c : kDpiCases) {
    const int dpi = c.Dpi;
    SCOPED_TRACE(dpi);
    TDpiForm f;
    f.SetDpi(dpi);
    const TRect link = DeviceRect(f.Link->BoundsRect(), dpi);
    const int middleY = (link.Top + link.Bottom) / 2;
    f.Move(link.Left, middleY);
    f.Move(link.Right - 1, middleY);
    EXPECT_EQ(f.LinkEntered, 1);
    EXPECT_EQ(f.LinkLeft, 0);
    f.Move(link.Right, middleY);
    f.Move(DevicePixels(200, dpi), DevicePixels(100, dpi));
    EXPECT_EQ(f.LinkLeft, 1) << "onto the surface";
    f.Move(link.Left, middleY);
    SendMessageW(f.Window(), WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(f.LinkEntered, 2);
    EXPECT_EQ(f.LinkLeft, 2) << "out of the window";
  }
}

// The window's tooltip, the one top-level tooltip this thread made for it.
struct TTooltipSearch {
  HWND Owner;
  HWND Found = nullptr;
};

BOOL CALLBACK FindTooltip(HWND candidate, LPARAM search) {
  auto* s = reinterpret_cast<TTooltipSearch*>(search);
  wchar_t name[64];
  if (GetWindow(candidate, GW_OWNER) != s->Owner || GetClassNameW(candidate, name, 64) == 0 ||
      _wcsicmp(name, TOOLTIPS_CLASSW) != 0)
    return TRUE;
  s->Found = candidate;
  return FALSE;
}

HWND TooltipOf(HWND window) {
  TTooltipSearch search{window};
  EnumThreadWindows(GetCurrentThreadId(), FindTooltip, reinterpret_cast<LPARAM>(&search));
  return search.Found;
}

TEST(FormWindow, ATooltipCoversItsLabelAsShown) {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  for (const TDpiCase& c : kDpiCases) {
    const int dpi = c.Dpi;
    SCOPED_TRACE(dpi);
    TDpiForm f;
    f.SetDpi(dpi);
    const HWND tooltip = TooltipOf(f.Window());
    ASSERT_NE(tooltip, nullptr);
    ASSERT_EQ(SendMessageW(tooltip, TTM_GETTOOLCOUNT, 0, 0), 1);
    TTTOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    ASSERT_TRUE(SendMessageW(tooltip, TTM_ENUMTOOLSW, 0, reinterpret_cast<LPARAM>(&tool)));
    EXPECT_EQ((TRect{tool.rect.left, tool.rect.top, tool.rect.right, tool.rect.bottom}),
              DeviceRect(f.Link->BoundsRect(), dpi));
  }
}

// A label without a face of its own takes the window's, at the window's DPI.
TEST(FormWindow, ALabelWithoutAFaceTakesTheWindows) {
  TCustomForm form;
  form.SetFormFont(TFontFace{"MS Shell Dlg 2", -22, false});
  auto* plain = new TLabel(&form);
  plain->SetCaption("Spectrum");
  auto* own = new TLabel(&form);
  own->SetLabelFont(TFontFace{"MS Shell Dlg 2", -22, false});
  own->SetCaption("Spectrum");
  EXPECT_EQ(plain->BoundsRect(), own->BoundsRect());
  form.SetFormFont(TFontFace{"MS Shell Dlg 2", -11, false});
  EXPECT_LT(plain->Height(), own->Height()) << "the window's new face";
  form.SetFormFont(TFontFace{"MS Shell Dlg 2", -22, false});
  ChangeWindowDpi(WindowHandle(form), 192, 300, 300);
  EXPECT_EQ(plain->BoundsRect(), own->BoundsRect()) << "both faces made again at 192";
}

// One step of the mouse in a case: a message of the left button, in logical pixels of the client
// area (the window is at the case's DPI), or the mouse's capture taken by another window.
enum class TStep { Press, Drag, Release, MoveWithoutButton, CaptureTaken };
struct TMouseStep {
  TStep Step;
  int X = 0, Y = 0;
};

// The left button on the drawing: what becomes a click, what a drag, and that every press ends.
// The last case ends without a release: the next press must not count the old press's motion.
TEST(FormWindow, TheLeftButtonClicksOrDragsTheDrawing) {
  const struct {
    const char* Name;
    std::vector<TMouseStep> Steps;
    int Clicks;
    bool Dragged;
    double Dx, Dy;  // the drag's motion in all, in logical pixels
  } cases[] = {
      {"a press and release", {{TStep::Press, 100, 100}, {TStep::Release, 100, 100}}, 1, false, 0, 0},
      {"a tremble within the drag distance",
       {{TStep::Press, 100, 100}, {TStep::Drag, 103, 102}, {TStep::Release, 103, 102}}, 1, false, 0, 0},
      {"a drag", {{TStep::Press, 100, 100}, {TStep::Drag, 110, 100}, {TStep::Drag, 130, 90}, {TStep::Release, 130, 90}},
       0, true, 30, -10},
      {"a drag out of the window, released there",
       {{TStep::Press, 100, 100}, {TStep::Drag, 40, 100}, {TStep::Drag, -50, 120}, {TStep::Release, -50, 120}},
       0, true, -150, 20},
      {"a press released outside the window", {{TStep::Press, 100, 100}, {TStep::Release, -20, 100}}, 0, false, 0, 0},
      {"a press released over the label, which has the mouse there",
       {{TStep::Press, 100, 285}, {TStep::Release, 12, 290}}, 0, false, 0, 0},
      {"the capture taken while dragging: the moves after it drag nothing",
       {{TStep::Press, 100, 100}, {TStep::Drag, 120, 100}, {TStep::CaptureTaken},
        {TStep::Drag, 160, 100}, {TStep::Release, 160, 100}},
       0, true, 20, 0},
      {"a release that never came: the press ends at the next move without the button",
       {{TStep::Press, 100, 100}, {TStep::MoveWithoutButton, 100, 100}, {TStep::Drag, 150, 100},
        {TStep::Release, 150, 100}},
       0, false, 0, 0},
      {"a press without its release, then a click",
       {{TStep::Press, 100, 100}, {TStep::Press, 200, 200}, {TStep::Release, 200, 200}}, 1, false, 0, 0},
  };
  const HWND other = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(other, nullptr);
  for (const int dpi : {96, 144}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << dpi << " DPI, " << c.Name);
      TDpiForm f;
      f.SetDpi(dpi);
      const auto at = [&](int v) { return DevicePixels(v, dpi); };
      for (const TMouseStep& step : c.Steps) {
        const LPARAM place = MAKELPARAM(at(step.X), at(step.Y));
        switch (step.Step) {
          case TStep::Press: SendMessageW(f.Window(), WM_LBUTTONDOWN, MK_LBUTTON, place); break;
          case TStep::Drag: f.Drag(at(step.X), at(step.Y)); break;
          case TStep::Release: SendMessageW(f.Window(), WM_LBUTTONUP, 0, place); break;
          case TStep::MoveWithoutButton: SendMessageW(f.Window(), WM_MOUSEMOVE, 0, place); break;
          case TStep::CaptureTaken:
            ASSERT_EQ(GetCapture(), f.Window()) << "the press holds the mouse";
            SetCapture(other);
            break;
        }
      }
      EXPECT_EQ(f.SurfaceClicks, c.Clicks);
      EXPECT_EQ(f.Drags > 0, c.Dragged);
      // Each device pixel is a logical pixel rounded; the drag's motion follows within that.
      EXPECT_NEAR(f.DragX, c.Dx, 1.0);
      EXPECT_NEAR(f.DragY, c.Dy, 1.0);
      EXPECT_EQ(f.LinkClicks, 0);
      EXPECT_NE(GetCapture(), f.Window()) << "every press gives the mouse back";
      ReleaseCapture();
    }
  }
  DestroyWindow(other);
}

// The pointer's shape, as the window sets it for the mouse at (x, y) of its client area (the
// system asks it as the mouse moves, unless a press holds the mouse).
HCURSOR CursorAt(HWND window, int x, int y) {
  POINT p{x, y};
  ClientToScreen(window, &p);
  SetCursorPos(p.x, p.y);
  SendMessageW(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  return GetCursor();
}

// An open hand over the drawing that can be held, a closed one while it is held (set at once, as
// the system asks nothing of a window holding the mouse), the open hand again after the release;
// the link's pointing hand over a label, also over the drawing's pass-through areas; the arrow
// over a drawing that cannot be held.
TEST(FormWindow, ThePointerShowsHowTheDrawingIsHeld) {
  const HCURSOR open = HandCursor(crOpenHand), closed = HandCursor(crClosedHand);
  const HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW), pointing = LoadCursorA(nullptr, IDC_HAND);
  ASSERT_NE(open, arrow);
  ASSERT_NE(closed, arrow);
  ASSERT_NE(open, closed);
  TDpiForm f;
  ShowWindow(f.Window(), SW_SHOWNOACTIVATE);
  UpdateWindow(f.Window());
  EXPECT_EQ(CursorAt(f.Window(), 100, 100), open);
  const TRect link = f.Link->BoundsRect();
  EXPECT_EQ(CursorAt(f.Window(), link.Left + 2, (link.Top + link.Bottom) / 2), pointing);

  CursorAt(f.Window(), 100, 100);
  SendMessageW(f.Window(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 100));
  EXPECT_EQ(GetCursor(), open) << "a press is not yet a drag";
  f.Drag(120, 100);
  EXPECT_EQ(f.CursorWhileDragged, closed);
  EXPECT_EQ(GetCursor(), closed);
  SendMessageW(f.Window(), WM_LBUTTONUP, 0, MAKELPARAM(120, 100));
  EXPECT_EQ(GetCursor(), open) << "released over the drawing";

  f.Surface->SetOnDrag(nullptr);
  EXPECT_EQ(CursorAt(f.Window(), 100, 100), arrow);
}

// The wheel's notches (WHEEL_DELTA each, parts of one from a smooth wheel) go to the drawing under
// the mouse and to it when the mouse is outside the window; over a label they are the label's.
TEST(FormWindow, TheWheelTurnsTheDrawingUnderTheMouse) {
  const struct {
    const char* Name;
    int X, Y;  // in logical pixels; over the link when OverLink
    bool OverLink;
    int Delta;
    std::vector<double> Wheels;
  } cases[] = {
      {"a notch away", 100, 100, false, WHEEL_DELTA, {1.0}},
      {"two notches toward", 100, 100, false, -2 * WHEEL_DELTA, {-2.0}},
      {"part of a notch", 100, 100, false, WHEEL_DELTA / 4, {0.25}},
      {"outside the window", -40, 100, false, WHEEL_DELTA, {1.0}},
      {"over a label", 0, 0, true, WHEEL_DELTA, {}},
  };
  for (const int dpi : {96, 192}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << dpi << " DPI, " << c.Name);
      TDpiForm f;
      f.SetDpi(dpi);
      const TRect link = f.Link->BoundsRect();
      const int x = c.OverLink ? link.Left + 2 : c.X, y = c.OverLink ? (link.Top + link.Bottom) / 2 : c.Y;
      f.Wheel(DevicePixels(x, dpi), DevicePixels(y, dpi), c.Delta);
      EXPECT_EQ(f.Wheels, c.Wheels);
    }
  }
}

// The keys that type nothing reach the form as they are pressed and repeated, with Shift too;
// with Ctrl, Alt or a Windows key held they are the system's shortcuts, and other keys never come.
TEST(FormWindow, TheKeysThatTypeNothingReachTheForm) {
  const struct {
    WPARAM Code;
    int Held;  // a modifier's virtual-key code, or 0
    bool Repeat;
    std::vector<TKey> Keys;
  } cases[] = {
      {VK_LEFT, 0, false, {TKey::Left}},       {VK_RIGHT, 0, false, {TKey::Right}},
      {VK_UP, 0, false, {TKey::Up}},           {VK_DOWN, 0, false, {TKey::Down}},
      {VK_PRIOR, 0, false, {TKey::PageUp}},    {VK_NEXT, 0, false, {TKey::PageDown}},
      {VK_HOME, 0, false, {TKey::Home}},       {VK_RIGHT, 0, true, {TKey::Right}},
      {VK_UP, VK_SHIFT, false, {TKey::Up}},    {VK_LEFT, VK_CONTROL, false, {}},
      {VK_HOME, VK_MENU, false, {}},           {VK_NEXT, VK_LWIN, false, {}},
      {VK_END, 0, false, {}},                  {'M', 0, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "key " << c.Code << ", held " << c.Held << (c.Repeat ? ", a repeat" : ""));
    TDpiForm f;
    BYTE state[256] = {};
    if (c.Held != 0) state[c.Held] = 0x80;
    SetKeyboardState(state);
    // A repeat has the key's previous state (bit 30) set and a repeat count.
    const LPARAM info = c.Repeat ? (LPARAM{1} << 30) | 3 : 1;
    SendMessageW(f.Window(), WM_KEYDOWN, c.Code, info);
    BYTE none[256] = {};
    SetKeyboardState(none);
    EXPECT_EQ(f.Keys, c.Keys);
  }
}

// The client area's pixels as the window shows them, 0x00RRGGBB, top-down.
struct TShown {
  int Width = 0, Height = 0;
  std::vector<uint32_t> Pixels;
  // How many pixels of the colour lie in r.
  int Count(const TRect& r, TColor color) const {
    const uint32_t rgb = static_cast<uint32_t>(ColorToRGB(color));
    const uint32_t want = ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
    int n = 0;
    for (int y = std::max(r.Top, 0); y < std::min(r.Bottom, Height); ++y)
      for (int x = std::max(r.Left, 0); x < std::min(r.Right, Width); ++x)
        n += (Pixels[static_cast<size_t>(y) * Width + x] & 0xFFFFFFu) == want ? 1 : 0;
    return n;
  }
};

TShown Shown(HWND window) {
  UpdateWindow(window);
  RECT client{};
  GetClientRect(window, &client);
  TShown shown{client.right, client.bottom, std::vector<uint32_t>(static_cast<size_t>(client.right) * client.bottom)};
  const HDC dc = GetDC(window);
  const HDC memory = CreateCompatibleDC(dc);
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), shown.Width, -shown.Height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  const HBITMAP copy = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  const HGDIOBJ old = SelectObject(memory, copy);
  BitBlt(memory, 0, 0, shown.Width, shown.Height, dc, 0, 0, SRCCOPY);
  GdiFlush();
  std::copy_n(static_cast<const uint32_t*>(bits), shown.Pixels.size(), shown.Pixels.begin());
  SelectObject(memory, old);
  DeleteObject(copy);
  DeleteDC(memory);
  ReleaseDC(window, dc);
  return shown;
}

// The window keeps what lies under the drawing from paint to paint: a new frame of the drawing
// shows over the label as it was, a label that changes shows under the drawing as it is, and a
// paint of a part of the window (the system's, after something covered it) shows that part as
// the whole was.
TEST(FormWindow, TheWindowShowsTheDrawingOverTheLabelsAsEachChanges) {
  TDpiForm f;
  ShowWindow(f.Window(), SW_SHOWNOACTIVATE);
  TCanvas* canvas = f.Surface->Canvas();
  const int side = f.Surface->ClientWidth();
  // The drawing's key colour is the window's: a black square over it.
  const auto draw = [&](int at) {
    canvas->Brush.Color = f.Form.Color();
    canvas->FillRect(TRect{0, 0, side, f.Surface->ClientHeight()});
    canvas->Brush.Color = clBlack;
    canvas->FillRect(TRect{at, at, at + 20, at + 20});
  };
  const int dpi = MulDiv(side, 96, kSide);  // the client area is kSide logical pixels wide
  const TRect link = DeviceRect(f.Link->BoundsRect(), dpi);
  f.Link->SetFontColor(clBlue);
  draw(10);
  TShown shown = Shown(f.Window());
  EXPECT_EQ(shown.Count(TRect{10, 10, 30, 30}, clBlack), 400);
  const int blue = shown.Count(link, clBlue);
  EXPECT_GT(blue, 0) << "the label under the drawing's key colour";

  draw(40);
  shown = Shown(f.Window());
  EXPECT_EQ(shown.Count(TRect{10, 10, 30, 30}, clBlack), 0) << "the old square gone";
  EXPECT_EQ(shown.Count(TRect{40, 40, 60, 60}, clBlack), 400);
  EXPECT_EQ(shown.Count(link, clBlue), blue) << "the label as it was, under the new frame";

  f.Link->SetFontColor(clRed);
  shown = Shown(f.Window());
  EXPECT_EQ(shown.Count(link, clBlue), 0);
  EXPECT_EQ(shown.Count(link, clRed), blue) << "the label's new colour";
  EXPECT_EQ(shown.Count(TRect{40, 40, 60, 60}, clBlack), 400) << "the drawing over it as it is";

  const RECT part{45, 45, 55, 55};
  InvalidateRect(f.Window(), &part, FALSE);
  InvalidateRect(f.Window(), nullptr, FALSE);
  const TShown again = Shown(f.Window());
  EXPECT_EQ(again.Pixels, shown.Pixels) << "a paint of the whole window, asked for by the system";
  RECT small{link.Left, link.Top, link.Left + 10, link.Bottom};
  InvalidateRect(f.Window(), &small, FALSE);
  EXPECT_EQ(Shown(f.Window()).Pixels, shown.Pixels) << "a paint of part of the label";
}

// The system's pinch reports the distance between the fingers; each report after the first is
// the factor since the one before, a new pinch starting afresh.
TEST(PinchRatio, EachReportIsTheFactorSinceTheLast) {
  const struct {
    uint64_t Distance;
    bool Begins;
    double Factor;  // 0: none
  } reports[] = {
      {200, true, 0}, {300, false, 1.5}, {150, false, 0.5}, {150, false, 1.0},
      {400, true, 0}, {100, false, 0.25}, {0, false, 0}, {50, false, 0},
  };
  TPinchRatio pinch;
  for (const auto& r : reports) {
    SCOPED_TRACE(testing::Message() << r.Distance << (r.Begins ? ", begins" : ""));
    EXPECT_DOUBLE_EQ(pinch.Report(r.Distance, r.Begins), r.Factor);
  }
}

}  // namespace
