// The one seam between the controls and a platform: everything that differs from one system to the
// next is a function of TBackend, its windows (TWindowBackend) or their elements, and nothing else
// is. The controls (Forms.h, Image.h, Label.h, Dialogs.h, Timer.h, Application.h) are written
// once over it. Each platform implements it in files named after it (qt/, win32/, web/, and
// headless/ for the controls' own tests); a function declared here that a backend lacks makes its
// backend class abstract, and so a compile error in that build.
#pragma once

#include "BitmapPixels.h"
#include "Canvas.h"
#include "Controls.h"
#include "TextMask.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TBitmap;
class TTimerClock;

struct TSize {
  int32_t Width = 0;
  int32_t Height = 0;
  friend bool operator==(const TSize&, const TSize&) = default;
};

enum class TTouchPhase { Pressed, Moved, Released, Cancelled };

// What a backend reports of one element (a control's). Places are the element's own logical pixels.
class TElementEvents {
public:
  virtual ~TElementEvents() = default;
  // A button pressed over the element; doubleClick for the second press of a double click.
  virtual void MouseDown(TMouseButton button, int32_t x, int32_t y, bool doubleClick) = 0;
  // A button released after a press on the element, over it or not.
  virtual void MouseUp(TMouseButton button, bool overElement) = 0;
  // A click the platform decided itself (the browser's, or Enter on a link): no press comes before it.
  virtual void Clicked() = 0;
  virtual void MouseEnter() = 0;
  virtual void MouseLeave() = 0;
  // The mouse moved to (x, y): over the element, or anywhere while a button pressed on it is held
  // (the element keeps the mouse from the press to the release, inside the window or out of it).
  virtual void MouseMove(int32_t x, int32_t y) = 0;
  // The wheel turned over the element, in notches away from the user (a mouse's notch is 1, a
  // trackpad's smooth scrolling gives parts of one; toward the user below 0).
  virtual void Wheel(double notches) = 0;
  // A pinch the platform recognised itself (a trackpad's, or the system's touch gesture): the
  // fingers' distance grew by this factor since the last report.
  virtual void Pinch(double factor) = 0;
  // A finger on a touch screen, known by its id from the touch to the lift; Cancelled when the
  // platform took the touch for itself. Touches come instead of the mouse events a platform would
  // otherwise make of them.
  virtual void Touch(TTouchPhase phase, int32_t id, int32_t x, int32_t y) = 0;
};

// What a backend reports of a window.
class TWindowEvents {
public:
  virtual ~TWindowEvents() = default;
  // A typed character (Tab too; keys that type nothing do not come).
  virtual void KeyTyped(char key) = 0;
  // One of the keys that type nothing, pressed (again for each repeat while held); not sent when
  // a modifier other than Shift is held, so the system's own shortcuts keep working.
  virtual void KeyDown(TKey key) = 0;
  // The client area has a new size.
  virtual void Resized() = 0;
  // The window's scale changed (another DPI): every text is to be measured again.
  virtual void ScaleChanged() = 0;
};

// An element of a window, placed in the window's client area in logical pixels (96 to the inch).
class TElementBackend {
public:
  virtual ~TElementBackend() = default;
  virtual void SetBounds(const TRect& bounds) = 0;
};

// A text element, in its face and colour, with the pointing hand over it, as over a link.
class TLabelBackend : public TElementBackend {
public:
  // Shows the caption in the face (null: the window's) and colour; gives the size the caption
  // covers, in logical pixels.
  virtual TSize SetText(const std::string& caption, const TFontFace* face, TColor color) = 0;
  virtual void SetTextColor(TColor color) = 0;
  // The tooltip; empty for none.
  virtual void SetHint(const std::string& hint) = 0;
};

// A drawing element: a picture in the screen's pixels, drawn through a canvas and shown one to one
// from the element's top-left corner, the colour of its bottom-left pixel transparent.
class TPictureBackend : public TElementBackend {
public:
  // The element's size in the screen's pixels: its logical size times the screen's scale, rounded.
  virtual TSize PixelSize() const = 0;
  // The picture's canvas; the first call makes a white picture at the pixel size.
  virtual TCanvas* Canvas() = 0;
  // Once the canvas exists: a white picture at the pixel size unless the picture has that size,
  // and the canvas drawing for the screen's scale.
  virtual void FitPicture() = 0;
  // The picture as last drawn, its drawing done.
  virtual void CopyPicture(TBitmap& bitmap) = 0;
  // Areas of the element where the mouse belongs to what lies beneath (labels, say).
  virtual void SetPassThrough(const std::vector<TRect>& areas) = 0;
  // The pointer's shape over the element (outside the pass-through areas), and everywhere while
  // a button pressed on it is held.
  virtual void SetCursor(TCursor cursor) = 0;
};

// A top-level window; its elements lie in it, the first made lowest.
class TWindowBackend {
public:
  virtual ~TWindowBackend() = default;
  virtual void SetCaption(const std::string& caption) = 0;
  // The face of the window's own text, which labels without one of their own take.
  virtual void SetFont(const TFontFace& face) = 0;
  // In logical pixels.
  virtual void SetClientSize(int32_t width, int32_t height) = 0;
  virtual TSize ClientSize() const = 0;
  // Shows the window, painted in the background colour beneath its elements (a system colour
  // resolved whenever it is painted).
  virtual void Show(TColor background) = 0;
  virtual std::unique_ptr<TPictureBackend> NewPicture(TElementEvents& events) = 0;
  virtual std::unique_ptr<TLabelBackend> NewLabel(TElementEvents& events) = 0;
};

// A picture kept off screen, with a canvas that draws on it as a drawing element's canvas draws at
// the same ratio, pixel for pixel: the figure recorded beside the window, on a thread of its own.
class TOffscreenPicture {
public:
  virtual ~TOffscreenPicture() = default;
  virtual TCanvas& Canvas() = 0;
  // The picture as drawn so far.
  virtual const TBitmapPixels& Pixels() = 0;
};

class TBackend {
public:
  virtual ~TBackend() = default;

  // The toolkit's application, made before the first window and ended after the last.
  virtual void StartApplication(int& argc, char** argv) = 0;
  virtual void EndApplication() = 0;
  // The program's name, which titles its message boxes (never its windows').
  virtual void SetApplicationName(const std::string& title) = 0;
  // Runs the message loop until the main window (shown already) is closed; the exit status.
  virtual int RunMessageLoop() = 0;
  // Handles every message waiting, then returns.
  virtual void ProcessMessages() = 0;
  // The program's executable, in UTF-8.
  virtual std::string ProgramFile() = 0;

  virtual std::unique_ptr<TWindowBackend> NewWindow(TWindowEvents& events) = 0;
  // The modal box with an OK button; returns when it is closed (the page: at once, the box queued).
  virtual void ShowMessageBox(const std::string& title, const std::string& text) = 0;
  // The desktop scheme's colour (0x00BBGGRR) for a system colour index.
  virtual TColor SystemColor(int index) = 0;
  // A clock that calls back every interval through the message loop, from Start until Stop.
  virtual std::unique_ptr<TTimerClock> NewTimerClock(std::function<void()> onTick) = 0;
  // The text of pictures' labels: the platform's sans face at the pixel size, not antialiased.
  virtual TTextMask RenderText(std::string_view text, int32_t pixels) = 0;
  // Writes the bytes to the file, replacing a regular file whole or not at all, or straight into a
  // pipe or device (waiting for a reader when asked); EFCreateError with the system's reason.
  virtual void SaveFile(const std::string& fileName, const std::vector<uint8_t>& bytes, bool waitForReader) = 0;
  // A white picture of width x height pixels off screen, its canvas at the ratio of picture pixels
  // to logical ones. Made and used on any one thread.
  virtual std::unique_ptr<TOffscreenPicture> NewOffscreenPicture(int32_t width, int32_t height, double ratio) = 0;
  // Puts the picture on the system's clipboard as an image, for other programs to paste; "" when
  // it is there (where the platform answers later, when it is on its way: the page then says
  // itself if the browser refuses), else why not.
  virtual std::string CopyToClipboard(const TBitmapPixels& picture) = 0;
};

// The backend in use: the platform's own, or one that a test put in its place.
TBackend& Backend();
// The platform's own backend (each backend's file).
TBackend& PlatformBackend();

// Puts a backend in the platform's place while it lives (the controls' tests, headless).
class TBackendScope {
public:
  explicit TBackendScope(TBackend& backend);
  ~TBackendScope();
  TBackendScope(const TBackendScope&) = delete;
  TBackendScope& operator=(const TBackendScope&) = delete;

private:
  TBackend* FPrevious;
};
