// A backend with no display at all (Backend.h), for the controls' own tests on Linux: windows and
// elements that only remember what they were told, events the test sends, a clock the test moves
// on, text of fixed-size cells, and message boxes collected. Files are saved as on Linux.
// Leaves out: painting (the drawing element's pixels are there to read, never shown) and any
// message loop (RunMessageLoop returns at once).
#pragma once

#include "Backend.h"
#include "PixelPicture.h"
#include "Timer.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

class THeadlessWindow;

// An element: its place, and the events a test sends it.
class THeadlessElement {
public:
  explicit THeadlessElement(TElementEvents& events) : FEvents(events) {}
  virtual ~THeadlessElement() = default;
  TElementEvents& Events() { return FEvents; }
  TRect Bounds;

private:
  TElementEvents& FEvents;
};

class THeadlessLabel : public TLabelBackend, public THeadlessElement {
public:
  explicit THeadlessLabel(THeadlessWindow& window, TElementEvents& events) : THeadlessElement(events), FWindow(window) {}
  void SetBounds(const TRect& bounds) override { Bounds = bounds; }
  void SetHint(const std::string& hint) override { Hint = hint; }
  // Each character a cell of 6 x 13 logical pixels at the face's 11, in proportion to other sizes.
  TSize SetText(const std::string& caption, const TFontFace* face, TColor color) override;
  void SetTextColor(TColor color) override { Color = color; }

  std::string Caption;
  TFontFace Face;
  TColor Color = clWindowText;
  std::string Hint;

private:
  THeadlessWindow& FWindow;
};

class THeadlessPicture : public TPictureBackend, public THeadlessElement {
public:
  THeadlessPicture(THeadlessWindow& window, TElementEvents& events);
  void SetBounds(const TRect& bounds) override { Bounds = bounds; }
  TSize PixelSize() const override;
  TCanvas* Canvas() override;
  void FitPicture() override;
  void CopyPicture(TBitmap& bitmap) override { FPicture.CopyTo(bitmap); }
  void SetPassThrough(const std::vector<TRect>& areas) override { PassThrough = areas; }
  void SetCursor(TCursor cursor) override { Cursor = cursor; }

  const TBitmapPixels& Pixels() const { return FPicture.Pixels(); }
  // Whether the mouse at (x, y) of the window belongs to this element, not to what lies beneath.
  bool TakesMouseAt(int32_t x, int32_t y) const;
  // Pictures made so far (each Fit that made one).
  int PicturesMade = 0;
  std::vector<TRect> PassThrough;
  TCursor Cursor = crDefault;

private:
  THeadlessWindow& FWindow;
  TPixelPicture FPicture;
};

class THeadlessWindow : public TWindowBackend {
public:
  explicit THeadlessWindow(TWindowEvents& events) : FEvents(events) {}
  void SetCaption(const std::string& caption) override { Caption = caption; }
  void SetFont(const TFontFace& face) override { Face = face; }
  // The new size at once, as a window manager that grants every size would report it.
  void SetClientSize(int32_t width, int32_t height) override;
  TSize ClientSize() const override { return FSize; }
  void Show(TColor background) override;
  std::unique_ptr<TPictureBackend> NewPicture(TElementEvents& events) override;
  std::unique_ptr<TLabelBackend> NewLabel(TElementEvents& events) override;

  // What a test does to the window.
  void Type(char key) { FEvents.KeyTyped(key); }
  // The window moved to a screen of another scale (device pixels per logical pixel).
  void SetScale(double scale);
  double Scale() const { return FScale; }
  // The topmost element the mouse at (x, y) belongs to, as a toolkit finds it; null for none.
  THeadlessElement* ElementAt(int32_t x, int32_t y);
  // A click of the left button at (x, y) of the window, on whatever element is there.
  void ClickAt(int32_t x, int32_t y);
  // The left button pressed at (x, y) of the window, the mouse moved with it held (the element
  // pressed keeps it, as every toolkit does), and released: over the pressed element or not.
  void PressAt(int32_t x, int32_t y);
  void MoveTo(int32_t x, int32_t y);
  void ReleaseAt(int32_t x, int32_t y);
  // Wheel notches and touches on whatever element is at (x, y).
  void WheelAt(int32_t x, int32_t y, double notches);
  void TouchAt(TTouchPhase phase, int32_t id, int32_t x, int32_t y);
  void Press(TKey key) { FEvents.KeyDown(key); }

  std::string Caption;
  TFontFace Face;
  bool Shown = false;
  TColor Background = clBtnFace;
  // Bottom to top.
  std::vector<THeadlessElement*> Elements;

private:
  friend class THeadlessLabel;
  friend class THeadlessPicture;
  void Forget(THeadlessElement* element);

  TWindowEvents& FEvents;
  TSize FSize;
  double FScale = 1;
  // The element the left button was pressed on, while it is held; the element each finger touched.
  THeadlessElement* FPressed = nullptr;
  std::map<int32_t, THeadlessElement*> FTouched;
};

class THeadlessBackend : public TBackend {
public:
  THeadlessBackend() : FScope(*this) {}

  void StartApplication(int&, char**) override {}
  void EndApplication() override {}
  void SetApplicationName(const std::string& title) override { ApplicationName = title; }
  int RunMessageLoop() override { return 0; }
  void ProcessMessages() override {}
  std::string ProgramFile() override;
  std::unique_ptr<TWindowBackend> NewWindow(TWindowEvents& events) override;
  void ShowMessageBox(const std::string& title, const std::string& text) override { Boxes.emplace_back(title, text); }
  TColor SystemColor(int index) override { return PlainSchemeColor(index); }
  std::unique_ptr<TTimerClock> NewTimerClock(std::function<void()> onTick) override;
  TTextMask RenderText(std::string_view text, int32_t pixels) override;
  void SaveFile(const std::string& fileName, const std::vector<uint8_t>& bytes, bool waitForReader) override;
  std::unique_ptr<TOffscreenPicture> NewOffscreenPicture(int32_t width, int32_t height, double ratio) override;
  // Keeps the picture in Clipboard, or answers ClipboardRefusal when that is set.
  std::string CopyToClipboard(const TBitmapPixels& picture) override;

  // Moves the clocks on by ms, each firing as often as its interval has passed.
  void Advance(uint32_t ms);

  std::string ApplicationName;
  // The boxes shown: title and text.
  std::vector<std::pair<std::string, std::string>> Boxes;
  // The picture last put on the clipboard, and why the clipboard refuses when it is to.
  TBitmapPixels Clipboard;
  std::string ClipboardRefusal;

private:
  friend class THeadlessClock;
  TBackendScope FScope;
  std::vector<class THeadlessClock*> FClocks;
};
