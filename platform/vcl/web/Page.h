// The web backend's pieces of the window (Forms.h, Image.h, Label.h) over the page's elements,
// and the page's calls they make (Page.js). Each piece is an element of the page known by a
// number; the page sends what happens to it back to that piece (Event). For this backend's own
// files.
#pragma once

#include "Forms.h"
#include "Image.h"
#include "Label.h"
#include "PixelCanvas.h"

#include <cstdint>
#include <memory>
#include <vector>

// What the page reports of an element.
enum class TPageEvent : int32_t {
  KeyTyped = 1,    // a: the character
  ButtonDown = 2,  // a: 0 left, 1 middle, 2 right (or the menu key); b, c: where, in the element
  Click = 3,       // a press and release over the element, or Enter on a link
  MouseEnter = 4,
  MouseLeave = 5,
  Paint = 6,       // the browser is about to show a frame
};

extern "C" {
// The page's calls (Page.js).
void WebPage_NewForm(int32_t id);
void WebPage_SetCaption(const char* text);
void WebPage_SetSize(int32_t id, int32_t width, int32_t height);
void WebPage_SetColor(int32_t id, TColor color);
void WebPage_Show(int32_t id);
void WebPage_NewControl(int32_t formId, int32_t id, int32_t kind);
void WebPage_RemoveControl(int32_t id);
void WebPage_SetBounds(int32_t id, int32_t left, int32_t top, int32_t width, int32_t height);
int32_t WebPage_SetLabel(int32_t id, const char* caption, const char* href, const char* title, TColor color,
                         int32_t fontPixels, int32_t underline);
void WebPage_SetLabelColor(int32_t id, TColor color);
double WebPage_PixelRatio();
void WebPage_SizeCanvas(int32_t id, int32_t width, int32_t height);
void WebPage_AskPaint(int32_t id);
void WebPage_PutPixels(int32_t id, const uint32_t* pixels, int32_t x, int32_t y, int32_t width, int32_t height);
int32_t WebPage_MeasureText(const char* text, int32_t pixels);
void WebPage_RenderText(const char* text, int32_t pixels, int32_t width, int32_t height, uint8_t* ink);
void WebPage_ShowMessage(const char* title, const char* text);
char* WebPage_Download(const char* name, const void* bytes, int32_t length);
double WebPage_Now();
void WebPage_FrameTime(double ms);
}

// An element of the page that hears of what happens to it.
class TPageElement {
public:
  TPageElement();
  virtual ~TPageElement();
  TPageElement(const TPageElement&) = delete;
  TPageElement& operator=(const TPageElement&) = delete;

  int32_t Id() const { return FId; }
  virtual void Event(TPageEvent event, int32_t a, int32_t b, int32_t c) = 0;

private:
  int32_t FId;
};

class TCustomForm::TImpl : public TPageElement {
public:
  explicit TImpl(TCustomForm* form);
  void Event(TPageEvent event, int32_t a, int32_t b, int32_t c) override;

  int32_t FWidth = 0;
  int32_t FHeight = 0;

private:
  TCustomForm* FForm;
};

// A control's element in the form. Its left presses go through the click rule in the page.
class TFormControl::TImpl : public TPageElement {
public:
  TImpl(TCustomForm* parent, int32_t kind);
  ~TImpl() override;
  void Event(TPageEvent event, int32_t a, int32_t b, int32_t c) override;

  TCustomForm* FForm;
  TRect FBounds;

protected:
  virtual void ButtonDown(TMouseButton, int32_t, int32_t) {}
  virtual void Click() {}
  virtual void Paint() {}
};

class TImage::TImpl : public TFormControl::TImpl {
public:
  TImpl(TImage* image, TCustomForm* parent) : TFormControl::TImpl(parent, 0), FImage(image) {}

  // The control's size in the screen's pixels, and the screen's scale.
  int32_t PixelWidth() const;
  int32_t PixelHeight() const;
  double Ratio() const;
  // A blank picture at the control's size in the screen's pixels, unless it has that size.
  void FitPicture();
  // The canvas has drawn: the part it changed is to be painted with the browser's next frame.
  void PictureChanged();

  TBitmapPixels FPicture;
  std::unique_ptr<TPixelCanvas> FCanvas;
  TBitmap FHandedOut;
  TAlign FAlign = alNone;
  // The pixels on their way to the canvas element, in its byte order.
  std::vector<uint32_t> FOutgoing;
  // The area of the picture waiting to be painted; empty when none.
  TRect FWaiting;
  bool FPaintAsked = false;

protected:
  void ButtonDown(TMouseButton button, int32_t x, int32_t y) override;
  void Click() override;
  void Paint() override;

private:
  TImage* FImage;
};

class TLabel::TImpl : public TFormControl::TImpl {
public:
  TImpl(TLabel* label, TCustomForm* parent) : TFormControl::TImpl(parent, 1), FLabel(label) {}
  // The element shows the caption, face and hint, and the label takes the element's size.
  void Update();

  void Event(TPageEvent event, int32_t a, int32_t b, int32_t c) override;

  TFontFace FFont;

private:
  TLabel* FLabel;
};
