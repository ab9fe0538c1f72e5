// The Windows backend's window and elements (Backend.h) on the Windows API: a top-level window
// whose elements have no windows of their own, as the class library's graphic controls have none.
// The window paints them through an off-screen buffer, hands them the mouse and shows their hints
// in the tooltip control; it alone knows its DPI (per monitor) and turns their logical places into
// the device pixels it paints and the mouse's into theirs. For this backend's files and the
// Windows tests.
#pragma once

#include "Backend.h"
#include "Forms.h"
#include "Win32Scale.h"

#include <memory>
#include <string>

class TWin32Window;

inline bool Inside(const TRect& r, int32_t x, int32_t y) { return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom; }

// An element without a window: its window paints it and hands it the mouse. Its place is in the
// window's logical pixels; Paint and Contains speak in the window's device pixels.
class TWin32Element {
public:
  TWin32Element(TWin32Window& window, TElementEvents& events);
  virtual ~TWin32Element();
  TWin32Element(const TWin32Element&) = delete;
  TWin32Element& operator=(const TWin32Element&) = delete;

  TElementEvents& Events() const { return FEvents; }
  const TRect& Bounds() const { return FBounds; }
  TRect DeviceBounds() const { return ToDevicePixels(FBounds, Dpi()); }
  const std::string& Hint() const { return FHint; }
  // The window's DPI.
  int Dpi() const;
  // Has the window paint the element's area again.
  void Invalidate();

  // Paints the element on the window's client area.
  virtual void Paint(HDC dc) = 0;
  // Whether the mouse there belongs to the element.
  virtual bool Contains(int32_t x, int32_t y) const { return Inside(DeviceBounds(), x, y); }
  // The pointing hand over the element, as over a link; else the arrow.
  virtual bool HandCursor() const { return false; }

protected:
  void Place(const TRect& bounds);
  void SetHintText(const std::string& hint);

  TWin32Window& FWindow;

private:
  TElementEvents& FEvents;
  TRect FBounds;
  std::string FHint;
};

// The window behind a form, and the drawing element in it (Win32Picture.cpp).
std::unique_ptr<TWindowBackend> NewWin32Window(TWindowEvents& events);
std::unique_ptr<TPictureBackend> NewWin32Picture(TWin32Window& window, TElementEvents& events);
// The window of a form (the tests drive it).
HWND WindowHandle(const TCustomForm& form);
