// For the Windows tests at a DPI: the DPIs they run at, the window told that its screen's DPI
// changed, as the system tells it when it moves to another screen (Wine never does), and the
// arithmetic of device pixels the tests expect.
#pragma once

#include <windows.h>

// The DPIs the tests run at, each with the width in device pixels of a line one logical pixel wide
// (the scale rounded half up).
struct TDpiCase {
  int Dpi;
  int Line;
};
inline constexpr TDpiCase kDpiCases[] = {{96, 1}, {120, 1}, {144, 2}, {192, 2}};

// v logical pixels (96 to the inch) in device pixels at dpi.
inline int DevicePixels(int v, int dpi) { return MulDiv(v, dpi, 96); }

// WM_DPICHANGED to the window with a place whose client area is clientWidth x clientHeight device
// pixels, the top-left kept, in the frame the window has (Wine draws every frame at its one DPI).
inline void ChangeWindowDpi(HWND window, int dpi, int clientWidth, int clientHeight) {
  RECT place{}, client{};
  GetWindowRect(window, &place);
  GetClientRect(window, &client);
  RECT suggested{place.left, place.top, place.right + clientWidth - client.right,
                 place.bottom + clientHeight - client.bottom};
  SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
}
