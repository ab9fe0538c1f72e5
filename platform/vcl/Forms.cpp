// The application, the form and the controls' common part, the same on every backend.
#include "Forms.h"

#include "Dialogs.h"

#include <algorithm>
#include <utility>

// ---- the application ----

TApplicationHost::TApplicationHost(int& argc, char** argv) {
  Backend().StartApplication(argc, argv);
  Application().SetOnException([](const std::exception& error) { ShowMessage(error.what()); });
}

TApplicationHost::~TApplicationHost() {
  Application().SetOnException(nullptr);
  Backend().EndApplication();
}

void TApplicationHost::SetTitle(const std::string& title) {
  Application().SetTitle(title);
  Backend().SetApplicationName(title);
}

// Not held across the loop by anything that unwinding would destroy: in the page the loop hands
// the page back to the browser by unwinding the program block, and the window stays.
int RunApplication(TCustomForm* mainForm) {
  mainForm->Show();
  const int status = Backend().RunMessageLoop();
  delete mainForm;
  return status;
}

// ---- a control ----

TFormControl::TFormControl(TCustomForm* parent) : FParent(parent) { FParent->FControls.push_back(this); }

TFormControl::~TFormControl() {
  std::vector<TFormControl*>& controls = FParent->FControls;
  controls.erase(std::find(controls.begin(), controls.end(), this));
}

void TFormControl::SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) {
  FBounds = {left, top, left + std::max(width, 0), top + std::max(height, 0)};
  FElement->SetBounds(FBounds);
}

// With alClient the control fills its form's client area, before the form's OnResize.
void TFormControl::SetAlignment(TAlign align) {
  FAlign = align;
  if (align == alClient) SetBounds(0, 0, FParent->ClientWidth(), FParent->ClientHeight());
}

void TFormControl::MouseDown(TMouseButton button, int32_t x, int32_t y, bool doubleClick) {
  if (button == mbLeft) FClicks.LeftDown(doubleClick, x, y);
  Guarded([&] { ButtonDown(button, x, y); });
}

void TFormControl::MouseUp(TMouseButton button, bool overElement) {
  if (button != mbLeft) return;
  const bool dragged = FClicks.Dragging();
  if (FClicks.LeftUp(overElement)) Guarded([this] { Click(); });
  if (dragged) Guarded([this] { DragEnded(); });
}

void TFormControl::MouseMove(int32_t x, int32_t y) {
  const TMotion motion = FClicks.Moved(x, y);
  if (motion.Dx != 0 || motion.Dy != 0) Guarded([&] { Dragged(motion); });
}

void TFormControl::Wheel(double notches) {
  Guarded([&] { Wheeled(notches); });
}

void TFormControl::Pinch(double factor) {
  Guarded([&] { Pinched(factor); });
}

void TFormControl::Touch(TTouchPhase phase, int32_t id, int32_t x, int32_t y) {
  Guarded([&] { Touched(phase, id, x, y); });
}

void TFormControl::Clicked() {
  Guarded([this] { Click(); });
}

void TFormControl::MouseEnter() {
  Guarded([this] { Entered(); });
}

void TFormControl::MouseLeave() {
  Guarded([this] { Exited(); });
}

// ---- the form ----

TCustomForm::TCustomForm() : TComponent(nullptr), FWindow(Backend().NewWindow(*this)) {}

// The controls go first, the last created first, each leaving the list as it goes; then the window.
TCustomForm::~TCustomForm() {
  while (!FControls.empty()) delete FControls.back();
  FWindow.reset();
}

void TCustomForm::SetCaption(const std::string& caption) { FWindow->SetCaption(caption); }

void TCustomForm::SetFormFont(const TFontFace& font) { FWindow->SetFont(font); }

void TCustomForm::SetClientSize(int32_t width, int32_t height) { FWindow->SetClientSize(width, height); }

void TCustomForm::Show() { FWindow->Show(Color()); }

void TCustomForm::KeyTyped(char key) {
  if (OnKeyPress) Guarded([&] { OnKeyPress(this, key); });
}

void TCustomForm::KeyDown(TKey key) {
  if (OnKeyDown) Guarded([&] { OnKeyDown(this, key); });
}

// A window reports its size while it is being made, before the form holds it.
void TCustomForm::Resized() {
  if (!FWindow) return;
  for (TFormControl* control : FControls)
    if (control->Align() == alClient) control->SetBounds(0, 0, ClientWidth(), ClientHeight());
  if (OnResize) Guarded([this] { OnResize(this); });
}

void TCustomForm::ScaleChanged() {
  for (TFormControl* control : FControls) Guarded([control] { control->ScaleChanged(); });
}
