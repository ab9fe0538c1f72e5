// The Windows backend's window and elements (Backend.h) on the Windows API: a top-level window
// whose elements have no windows of their own, as the class library's graphic controls have none.
// The window paints them through an off-screen buffer, hands them the mouse, the wheel and the
// system's pinch gesture, sets the pointer's shape over them and shows their hints in the tooltip
// control; it alone knows its DPI (per monitor) and turns their logical places into the device
// pixels it paints and the mouse's into theirs. For this backend's files and the Windows tests.
#pragma once

#include "Backend.h"
#include "Forms.h"
#include "Win32Scale.h"

#include <cstdint>
#include <memory>
#include <string>

class TWin32Window;

inline bool Inside(const TRect& r, int32_t x, int32_t y) { return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom; }

// Where an element paints: the window's off-screen buffer, the size of its client area in device
// pixels, and the part of it being painted now (what lies outside may be left as it is). Pixels
// are the buffer's own rows, 0x00RRGGBB top-down, Stride pixels apart, where the buffer is a DIB
// section; null where the system could only make a screen-compatible bitmap.
struct TPaintBuffer {
  HDC DC = nullptr;
  uint32_t* Pixels = nullptr;
  int32_t Width = 0, Height = 0, Stride = 0;
  RECT Area{};
  HGDIOBJ FirstBitmap = nullptr;  // the context's own bitmap, put back before it is deleted
};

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

  // Paints the element into the window's buffer, at least over the buffer's area to paint.
  virtual void Paint(const TPaintBuffer& buffer) = 0;
  // Whether the mouse there belongs to the element.
  virtual bool Contains(int32_t x, int32_t y) const { return Inside(DeviceBounds(), x, y); }
  // The pointer's shape over the element (and everywhere while the left button pressed on it is
  // held): the arrow unless the element says otherwise.
  virtual HCURSOR Cursor() const;
  // Whether the element is a drawing, which takes the wheel and the pinch that meet no element.
  virtual bool IsDrawing() const { return false; }

protected:
  void Place(const TRect& bounds);
  void SetHintText(const std::string& hint);
  // The element's pointer changed: shown at once where the element has the pointer now.
  void CursorChanged();

  TWin32Window& FWindow;

private:
  TElementEvents& FEvents;
  TRect FBounds;
  std::string FHint;
};

// The pointer shapes for holding a picture, which Windows has none of: an open hand, a closed hand
// while it is held. Made once from masks of our own, 32x32 with the hotspot in the palm, and kept
// for the program's life; null where the system cannot make them (the arrow is shown then).
HCURSOR HandCursor(TCursor cursor);
// The two planes of a hand's cursor (TCursor's crOpenHand or crClosedHand), rows of 4 bytes, the
// top row first: where the AND plane is 0 the cursor is drawn, black where the XOR plane is 0 and
// white where it is 1; elsewhere the screen shows through.
struct THandMasks {
  static constexpr int kSide = 32;
  static constexpr int kHotX = 16;
  static constexpr int kHotY = 22;
  uint8_t And[kSide * kSide / 8];
  uint8_t Xor[kSide * kSide / 8];
};
THandMasks HandMasks(bool closed);

// The system's pinch as a factor per report: the distance between the fingers that each report
// of a zoom gesture brings, over the last (the first, which begins it, gives none).
class TPinchRatio {
public:
  // A report of the gesture's distance; begins when it is the gesture's first. The factor since
  // the last report, or 0 when there is none (a beginning, or a distance of 0 before).
  double Report(uint64_t distance, bool begins) {
    const uint64_t last = begins ? 0 : FLast;
    FLast = distance;
    return last == 0 ? 0.0 : static_cast<double>(distance) / static_cast<double>(last);
  }

private:
  uint64_t FLast = 0;
};

// The window behind a form, and the drawing element in it (Win32Picture.cpp).
std::unique_ptr<TWindowBackend> NewWin32Window(TWindowEvents& events);
std::unique_ptr<TPictureBackend> NewWin32Picture(TWin32Window& window, TElementEvents& events);
// The window of a form (the tests drive it).
HWND WindowHandle(const TCustomForm& form);
