// The form's window on Windows at its screen's DPI. The form and its controls speak in logical
// pixels (96 to the inch) at every DPI; the window shows device pixels: its client area, the
// drawing surface's size as the engine sees it, the labels' faces and places, where the mouse
// finds them, what it hands them, and their tooltips all follow the DPI, and WM_DPICHANGED
// carries them to a new one.
#include "Image.h"
#include "Label.h"
#include "Win32Window.h"
#include "WindowDpi.h"

#include <gtest/gtest.h>

#include <commctrl.h>
#include <windows.h>

#include <cstdlib>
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

  TCustomForm Form;
  TLabel* Link;
  TImage* Surface;
  int LinkClicks = 0;
  int LinkEntered = 0;
  int LinkLeft = 0;
  std::vector<std::pair<int32_t, int32_t>> Presses;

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

}  // namespace
