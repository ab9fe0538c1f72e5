// The web backend's window and elements (Backend.h): the form is the page's #form element, the
// drawing a <canvas> in it beneath the labels, each label an <a> link; the page (WebPage.js) sends
// what happens to each back to the object that stands for it.
// The drawing's mouse comes as presses, moves and releases (the page holds the pointer from the
// press to the release), so the controls decide its clicks and drags as on the desktop; a finger
// comes as touches instead, and the browser's own clicks and mouse events made of a touch are
// dropped. A label's clicks are the browser's (Clicked), Enter on a link among them.
// Leaves out: ScaleChanged, as the browser lays the links out at any zoom and their size in CSS
// pixels stays (a new device pixel ratio reports Resized, as the picture's pixel size changes);
// SetPassThrough, as the links lie above the drawing.
// More than the interface asks, for a page used by keyboard and by screen readers: a label whose
// hint is an address the page opens is a real link to it, the links go in reading order for Tab,
// and the drawing takes the focus under a name (WebPage.js).
#include "WebPage.h"

#include "Application.h"
#include "PageAddress.h"
#include "PixelPicture.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

// What the page reports to (kinds as WebPage.js sends them). Of the kinds with a fractional
// value (the wheel's notches, a pinch's factor) the value comes alone, through Value.
class TWebTarget {
public:
  enum TEvent : int32_t {
    kKeyTyped = 1, kMouseDown, kClicked, kMouseEnter, kMouseLeave, kPaint,
    kMouseUp, kMouseMove, kTouch, kKeyDown, kResized, kWheel, kPinch
  };
  virtual ~TWebTarget() = default;
  virtual void Event(int32_t kind, int32_t a, int32_t b, int32_t c, int32_t d) = 0;
  virtual void Value(int32_t, double) {}
};

// Everything the page reports comes in here, guarded as the desktop's event dispatch is.
extern "C" EMSCRIPTEN_KEEPALIVE void WebPageEvent(TWebTarget* target, int32_t kind, int32_t a, int32_t b, int32_t c,
                                                  int32_t d) {
  Guarded([&] { target->Event(kind, a, b, c, d); });
}
extern "C" EMSCRIPTEN_KEEPALIVE void WebPageValue(TWebTarget* target, int32_t kind, double value) {
  Guarded([&] { target->Value(kind, value); });
}

namespace {

class TWebWindow : public TWindowBackend, public TWebTarget {
public:
  explicit TWebWindow(TWindowEvents& events) : FEvents(events) { WebPage_NewForm(this); }
  ~TWebWindow() override { WebPage_Remove(this); }

  void SetCaption(const std::string& caption) override { WebPage_SetCaption(caption.c_str()); }
  void SetFont(const TFontFace& face) override { FFace = face; }
  // The page has no resize event of the form: the new size is reported here.
  void SetClientSize(int32_t width, int32_t height) override {
    if (TSize{width, height} == FSize) return;
    FSize = {width, height};
    WebPage_SetSize(this, width, height);
    FEvents.Resized();
  }
  TSize ClientSize() const override { return FSize; }
  void Show(TColor background) override {
    FBackground = background;
    WebPage_Show(this, ColorToRGB(background));
  }
  std::unique_ptr<TPictureBackend> NewPicture(TElementEvents& events) override;
  std::unique_ptr<TLabelBackend> NewLabel(TElementEvents& events) override;
  // Of the form, the page reports the keys and a new device pixel ratio, which gives the pictures
  // another size in the screen's pixels.
  void Event(int32_t kind, int32_t a, int32_t, int32_t, int32_t) override {
    switch (kind) {
      case kKeyTyped: FEvents.KeyTyped(static_cast<char>(a)); break;
      case kKeyDown:
        if (a >= static_cast<int32_t>(TKey::Left) && a <= static_cast<int32_t>(TKey::Home))
          FEvents.KeyDown(static_cast<TKey>(a));
        break;
      case kResized: FEvents.Resized(); break;
      default: break;
    }
  }

  const TFontFace& Face() const { return FFace; }
  TColor Background() const { return FBackground; }

private:
  TWindowEvents& FEvents;
  TSize FSize;
  TFontFace FFace;
  TColor FBackground = clBtnFace;
};

// A control's element in the form; its mouse goes to the control.
class TWebControl : public TWebTarget {
public:
  TWebControl(TWebWindow& window, TElementEvents& events, int32_t kind) : FWindow(window), FEvents(events) {
    WebPage_NewControl(&window, this, kind);
  }
  ~TWebControl() override { WebPage_Remove(this); }

  void Event(int32_t kind, int32_t a, int32_t b, int32_t c, int32_t d) override {
    switch (kind) {
      case kMouseDown: FEvents.MouseDown(Button(a), b, c, d != 0); break;
      case kMouseUp: FEvents.MouseUp(Button(a), b != 0); break;
      case kMouseMove: FEvents.MouseMove(a, b); break;
      case kClicked: FEvents.Clicked(); break;
      case kMouseEnter: FEvents.MouseEnter(); break;
      case kMouseLeave: FEvents.MouseLeave(); break;
      case kTouch:
        if (a >= static_cast<int32_t>(TTouchPhase::Pressed) && a <= static_cast<int32_t>(TTouchPhase::Cancelled))
          FEvents.Touch(static_cast<TTouchPhase>(a), b, c, d);
        break;
      default: break;
    }
  }
  void Value(int32_t kind, double value) override {
    if (!std::isfinite(value)) return;
    if (kind == kWheel) FEvents.Wheel(value);
    else if (kind == kPinch && value > 0) FEvents.Pinch(value);
  }

protected:
  // The browser's button numbers: 0 the left, 1 the middle, 2 the right.
  static TMouseButton Button(int32_t button) { return button == 0 ? mbLeft : button == 1 ? mbMiddle : mbRight; }
  void PutBounds(const TRect& r) { WebPage_SetBounds(this, r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top); }

  TWebWindow& FWindow;
  TElementEvents& FEvents;
};

// The drawing: our own pixels at the screen's pixels, their changes put on the canvas with the
// browser's next frame.
class TWebPicture : public TPictureBackend, public TWebControl {
public:
  TWebPicture(TWebWindow& window, TElementEvents& events)
      : TWebControl(window, events, 0), FPicture([this] { AskPaint(); }, [this](TSize size) {
          WebPage_SizeCanvas(this, size.Width, size.Height);
          FWaiting = {0, 0, size.Width, size.Height};
          AskPaint();
        }) {}

  void SetBounds(const TRect& bounds) override {
    FBounds = bounds;
    PutBounds(bounds);
  }
  TSize PixelSize() const override {
    const double ratio = emscripten_get_device_pixel_ratio();
    return {std::max(static_cast<int32_t>(std::lround((FBounds.Right - FBounds.Left) * ratio)), 0),
            std::max(static_cast<int32_t>(std::lround((FBounds.Bottom - FBounds.Top) * ratio)), 0)};
  }
  TCanvas* Canvas() override { return FPicture.Canvas(PixelSize(), emscripten_get_device_pixel_ratio()); }
  void FitPicture() override { FPicture.Fit(PixelSize(), emscripten_get_device_pixel_ratio()); }
  void CopyPicture(TBitmap& bitmap) override { FPicture.CopyTo(bitmap); }
  void SetPassThrough(const std::vector<TRect>&) override {}
  void SetCursor(TCursor cursor) override { WebPage_SetCursor(this, static_cast<int32_t>(cursor)); }

  void Event(int32_t kind, int32_t a, int32_t b, int32_t c, int32_t d) override {
    if (kind == kPaint) Paint();
    else TWebControl::Event(kind, a, b, c, d);
  }

private:
  void AskPaint() {
    if (FPaintAsked) return;
    FPaintAsked = true;
    WebPage_AskPaint(this);
  }
  void Paint();

  TRect FBounds;
  TPixelPicture FPicture;
  // The area of the picture waiting to be put on the canvas, beside what the canvas changed.
  TRect FWaiting;
  bool FPaintAsked = false;
  // The pixels on their way to the canvas element, in its byte order.
  std::vector<uint32_t> FOutgoing;
};

// The picture's transparent colour is that of its bottom-left pixel. It is the window's
// background, which lies beneath, wherever the engine clears: those pixels are put as they are.
// Another colour is left transparent, so the window's background shows in its place.
void TWebPicture::Paint() {
  FPaintAsked = false;
  const TBitmapPixels& picture = FPicture.Pixels();
  const TRect waiting = United(FWaiting, FPicture.TakeChanged());
  const TRect area{std::max(waiting.Left, 0), std::max(waiting.Top, 0), std::min(waiting.Right, picture.Width),
                   std::min(waiting.Bottom, picture.Height)};
  FWaiting = {};
  if (IsEmpty(area)) return;
  const uint32_t key = BitmapPixelsRow(picture, picture.Height - 1)[0] & 0xFFFFFFu;
  const bool keyed = key != (PixelOf(FWindow.Background()) & 0xFFFFFFu);
  const int32_t width = area.Right - area.Left, height = area.Bottom - area.Top;
  FOutgoing.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  uint32_t* out = FOutgoing.data();
  for (int32_t y = area.Top; y < area.Bottom; ++y) {
    const uint32_t* row = BitmapPixelsRow(picture, y) + area.Left;
    for (int32_t x = 0; x < width; ++x) {
      // 0x00RRGGBB as the canvas takes it: bytes red, green, blue, alpha.
      const uint32_t pixel = row[x] & 0xFFFFFFu;
      *out++ = keyed && pixel == key ? 0u : 0xFF000000u | ((pixel & 0xFFu) << 16) | (pixel & 0xFF00u) | (pixel >> 16);
    }
  }
  WebPage_PutPixels(this, FOutgoing.data(), area.Left, area.Top, width, height);
}

// A label whose hint is an address the page can open is a real link to it; its click still goes
// to the control, as on the desktop.
class TWebLabel : public TLabelBackend, public TWebControl {
public:
  TWebLabel(TWebWindow& window, TElementEvents& events) : TWebControl(window, events, 1) {}

  void SetBounds(const TRect& bounds) override { PutBounds(bounds); }
  void SetHint(const std::string& hint) override { WebPage_SetHint(this, PageAddress(hint).c_str(), hint.c_str()); }
  TSize SetText(const std::string& caption, const TFontFace* face, TColor color) override {
    const TFontFace& font = face != nullptr ? *face : FWindow.Face();
    const int32_t size = WebPage_SetLabel(this, caption.c_str(), ColorToRGB(color), std::abs(font.Height), font.Underline);
    return {size >> 16, size & 0xFFFF};
  }
  void SetTextColor(TColor color) override { WebPage_SetLabelColor(this, ColorToRGB(color)); }
};

std::unique_ptr<TPictureBackend> TWebWindow::NewPicture(TElementEvents& events) {
  return std::make_unique<TWebPicture>(*this, events);
}

std::unique_ptr<TLabelBackend> TWebWindow::NewLabel(TElementEvents& events) {
  return std::make_unique<TWebLabel>(*this, events);
}

}  // namespace

std::unique_ptr<TWindowBackend> NewWebWindow(TWindowEvents& events) { return std::make_unique<TWebWindow>(events); }
