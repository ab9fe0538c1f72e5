// The application and the main window in the page: the form is the page's #form element, its
// controls are elements inside it. Everything the page reports comes in through WebPageEvent,
// guarded as the desktop's event dispatch is.
#include "Page.h"

#include "Dialogs.h"

#include <emscripten.h>
#include <emscripten/eventloop.h>

#include <map>
#include <utility>

namespace {

std::map<int32_t, TPageElement*>& Elements() {
  static std::map<int32_t, TPageElement*> elements;
  return elements;
}

int32_t gNextElement = 1;

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void WebPageEvent(int32_t id, int32_t event, int32_t a, int32_t b, int32_t c) {
  const auto found = Elements().find(id);
  if (found == Elements().end()) return;
  TPageElement* element = found->second;
  Guarded([&] { element->Event(static_cast<TPageEvent>(event), a, b, c); });
}

TPageElement::TPageElement() : FId(gNextElement++) { Elements()[FId] = this; }

TPageElement::~TPageElement() { Elements().erase(FId); }

// ---- the application ----

class TApplicationHost::TImpl {};

TApplicationHost::TApplicationHost(int&, char**) : FImpl(std::make_unique<TImpl>()) {
  Application().SetOnException([](const std::exception& error) { ShowMessage(error.what()); });
}

TApplicationHost::~TApplicationHost() { Application().SetOnException(nullptr); }

void TApplicationHost::SetTitle(const std::string& title) { Application().SetTitle(title); }

// ---- the window ----

TCustomForm::TImpl::TImpl(TCustomForm* form) : FForm(form) { WebPage_NewForm(Id()); }

void TCustomForm::TImpl::Event(TPageEvent event, int32_t a, int32_t, int32_t) {
  if (event != TPageEvent::KeyTyped || !FForm->OnKeyPress) return;
  char key = static_cast<char>(a);
  FForm->OnKeyPress(FForm, key);
}

TCustomForm::TCustomForm() : TComponent(nullptr), FImpl(std::make_unique<TImpl>(this)) {}

TCustomForm::~TCustomForm() {
  DestroyControls();
  FImpl.reset();
}

void TCustomForm::SetCaption(const std::string& caption) { WebPage_SetCaption(caption.c_str()); }

// The page's form draws no text of its own: its text is its labels', each in its own face.
void TCustomForm::SetFormFont(const TFontFace&) {}

void TCustomForm::SetClientSize(int32_t width, int32_t height) {
  if (width == FImpl->FWidth && height == FImpl->FHeight) return;
  FImpl->FWidth = width;
  FImpl->FHeight = height;
  WebPage_SetSize(FImpl->Id(), width, height);
  // Controls that fill the client area follow it before the window's handler runs.
  for (TFormControl* control : FControls)
    if (auto* image = dynamic_cast<TImage*>(control); image != nullptr && static_cast<TImage::TImpl*>(image->Impl())->FAlign == alClient)
      image->SetBounds(0, 0, width, height);
  if (OnResize) Guarded([this] { OnResize(this); });
}

int32_t TCustomForm::ClientWidth() const { return FImpl->FWidth; }

int32_t TCustomForm::ClientHeight() const { return FImpl->FHeight; }

void TCustomForm::Show() {
  WebPage_SetColor(FImpl->Id(), ColorToRGB(Color()));
  WebPage_Show(FImpl->Id());
}

// The page runs on after the program block has returned to the browser: the window stays for as
// long as the page is open.
int RunApplication(TCustomForm* mainForm) {
  mainForm->Show();
  emscripten_unwind_to_js_event_loop();
}

// ---- a control ----

TFormControl::TFormControl(TCustomForm* parent, std::unique_ptr<TImpl> impl) : FParent(parent), FImpl(std::move(impl)) {
  FParent->AdoptControl(this);
}

TFormControl::~TFormControl() { FParent->ForgetControl(this); }

TRect TFormControl::BoundsRect() const { return FImpl->FBounds; }

void TFormControl::SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) {
  FImpl->FBounds = {left, top, left + width, top + height};
  WebPage_SetBounds(FImpl->Id(), left, top, width, height);
}

TFormControl::TImpl::TImpl(TCustomForm* parent, int32_t kind) : FForm(parent) {
  WebPage_NewControl(parent->Impl()->Id(), Id(), kind);
}

TFormControl::TImpl::~TImpl() { WebPage_RemoveControl(Id()); }

void TFormControl::TImpl::Event(TPageEvent event, int32_t a, int32_t b, int32_t c) {
  switch (event) {
    case TPageEvent::ButtonDown: ButtonDown(a == 0 ? mbLeft : a == 1 ? mbMiddle : mbRight, b, c); break;
    case TPageEvent::Click: Click(); break;
    case TPageEvent::Paint: Paint(); break;
    default: break;
  }
}
