// The application and the main window on the Windows API: the form's window paints its controls,
// which have no windows of their own, and hands them the mouse. The window scales them to its
// DPI: their places, the mouse and their tooltips pass through ToDevicePixels and back.
#include "FormWindow.h"

#include "Dialogs.h"

#include "WideText.h"

#include <commctrl.h>
#include <objbase.h>
#include <windowsx.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <utility>

namespace {

const wchar_t* const kFormClass = L"WhirlixForm";

RECT ToRECT(const TRect& r) { return RECT{r.Left, r.Top, r.Right, r.Bottom}; }

void RegisterFormClass(WNDPROC procedure) {
  static const bool registered = [procedure] {
    WNDCLASSEXW c{};
    c.cbSize = sizeof c;
    c.style = CS_DBLCLKS;  // a second press soon after the first comes as a double click
    c.lpfnWndProc = procedure;
    c.hInstance = GetModuleHandleW(nullptr);
    c.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    // The program's icon (its first icon resource) in the title bar, Alt-Tab and the taskbar, each
    // size drawn for it; a program without one gets the system's. Not shared: the system's cache of
    // shared icons hands out the first size it loaded whatever size is asked. The class and its
    // icons last as long as the program.
    c.hIcon = static_cast<HICON>(LoadImageW(c.hInstance, MAKEINTRESOURCEW(1), IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                                            GetSystemMetrics(SM_CYICON), LR_DEFAULTCOLOR));
    c.hIconSm = static_cast<HICON>(LoadImageW(c.hInstance, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                              GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON),
                                              LR_DEFAULTCOLOR));
    c.lpszClassName = kFormClass;
    return RegisterClassExW(&c) != 0;
  }();
  (void)registered;
}

}  // namespace

// ---- the application ----

TApplicationHost::TImpl::TImpl() {
  // The shell is asked to open addresses from this thread: it wants COM there, apartment-threaded,
  // before its first call.
  FComReady = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
}

TApplicationHost::TImpl::~TImpl() {
  if (FComReady) CoUninitialize();
}

TApplicationHost::TApplicationHost(int&, char**) : FImpl(std::make_unique<TImpl>()) {
  Application().SetOnException([](const std::exception& error) { ShowMessage(error.what()); });
}

TApplicationHost::~TApplicationHost() { Application().SetOnException(nullptr); }

void TApplicationHost::SetTitle(const std::string& title) { Application().SetTitle(title); }

int RunApplication(TCustomForm* mainForm) {
  std::unique_ptr<TCustomForm> owned(mainForm);
  mainForm->Show();
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return message.message == WM_QUIT ? static_cast<int>(message.wParam) : 1;
}

// ---- controls without windows ----

TFormControl::TImpl::TImpl(TCustomForm* parent) : FParent(parent->Impl()) { FParent->InsertControl(this); }

TFormControl::TImpl::~TImpl() { FParent->RemoveControl(this); }

TRect TFormControl::TImpl::DeviceBounds() const { return ToDevicePixels(FBounds, FParent->Dpi()); }

int TFormControl::TImpl::Dpi() const { return FParent->Dpi(); }

HFONT TFormControl::TImpl::FormFont() const { return FParent->Font(); }

void TFormControl::TImpl::SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) {
  const TRect bounds{left, top, left + std::max(width, 0), top + std::max(height, 0)};
  if (bounds == FBounds) return;
  Invalidate();
  FBounds = bounds;
  Invalidate();
  FParent->ControlMoved(this);
}

void TFormControl::TImpl::SetAlign(TAlign align) {
  FAlign = align;
  if (align == alClient) SetBounds(0, 0, FParent->ClientWidth(), FParent->ClientHeight());
}

void TFormControl::TImpl::SetHint(const std::string& hint) {
  FHint = hint;
  FParent->UpdateTooltip(this);
}

void TFormControl::TImpl::Invalidate() { FParent->InvalidateArea(FBounds); }

bool TFormControl::TImpl::Contains(int32_t x, int32_t y) const {
  const TRect r = DeviceBounds();
  return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
}

void TFormControl::TImpl::Pressed(TMouseButton button, int32_t x, int32_t y, bool doubleClick) {
  if (button == mbLeft) FClicks.LeftDown(doubleClick);
  MouseDown(button, x, y);
}

void TFormControl::TImpl::Released(TMouseButton button, int32_t x, int32_t y) {
  if (button == mbLeft && FClicks.LeftUp(x >= 0 && x < Width() && y >= 0 && y < Height())) Click();
}

TFormControl::TFormControl(TCustomForm* parent, std::unique_ptr<TImpl> impl) : FParent(parent), FImpl(std::move(impl)) {
  FParent->AdoptControl(this);
}

TFormControl::~TFormControl() { FParent->ForgetControl(this); }

TRect TFormControl::BoundsRect() const { return FImpl->BoundsRect(); }

void TFormControl::SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) {
  FImpl->SetBounds(left, top, width, height);
}

// ---- the window ----

TCustomForm::TImpl::TImpl(TCustomForm* form) : FForm(form) {
  RegisterFormClass(&TImpl::WindowProc);
  CreateWindowExW(0, kFormClass, L"", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                  CW_USEDEFAULT, nullptr, nullptr, GetModuleHandleW(nullptr), this);
  if (FHandle == nullptr) throw std::runtime_error("the window could not be created");
}

TCustomForm::TImpl::~TImpl() {
  // The form has destroyed its controls, and with them theirs, already.
  FDestroying = true;
  if (FHandle != nullptr) DestroyWindow(FHandle);
  if (FTooltipFont != nullptr) DeleteObject(FTooltipFont);
  if (FFont != nullptr) DeleteObject(FFont);
}

int32_t TCustomForm::TImpl::ClientWidth() const {
  RECT r{};
  if (FHandle != nullptr) GetClientRect(FHandle, &r);
  return ToLogicalPixels(r.right - r.left, FDpi);
}

int32_t TCustomForm::TImpl::ClientHeight() const {
  RECT r{};
  if (FHandle != nullptr) GetClientRect(FHandle, &r);
  return ToLogicalPixels(r.bottom - r.top, FDpi);
}

// The window's size, frame and all, for a client area of width x height logical pixels at dpi.
SIZE TCustomForm::TImpl::WindowSize(int32_t width, int32_t height, int dpi) const {
  const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(FHandle, GWL_STYLE));
  const DWORD exStyle = static_cast<DWORD>(GetWindowLongPtrW(FHandle, GWL_EXSTYLE));
  RECT r{0, 0, ToDevicePixels(width, dpi), ToDevicePixels(height, dpi)};
  AdjustWindowRectForDpi(r, style, exStyle, dpi);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

void TCustomForm::TImpl::SetClientSize(int32_t width, int32_t height) {
  const SIZE size = WindowSize(width, height, FDpi);
  SetWindowPos(FHandle, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TCustomForm::TImpl::SetFont(const TFontFace& face) {
  FFace = face;
  MakeFaces();
}

// The window's face and its tooltip's at the window's DPI, and then its controls'. A face the
// system cannot make leaves the one before.
void TCustomForm::TImpl::MakeFaces() {
  if (FFace) {
    if (const HFONT made = NewFontForDpi(*FFace, FDpi)) {
      if (FFont != nullptr) DeleteObject(FFont);
      FFont = made;
    }
  }
  if (FTooltip != nullptr) SetTooltipFont();
  for (TFormControl::TImpl* control : FControls) control->FacesChanged();
}


void TCustomForm::TImpl::InsertControl(TFormControl::TImpl* control) { FControls.push_back(control); }

void TCustomForm::TImpl::RemoveControl(TFormControl::TImpl* control) {
  control->Invalidate();
  if (FHover == control) FHover = nullptr;
  if (FPressed == control) FPressed = nullptr;
  if (FTooltip != nullptr) {
    TTTOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.hwnd = FHandle;
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    SendMessageW(FTooltip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }
  FControls.erase(std::remove(FControls.begin(), FControls.end(), control), FControls.end());
}

void TCustomForm::TImpl::ControlMoved(TFormControl::TImpl* control) { UpdateTooltip(control); }

void TCustomForm::TImpl::InvalidateArea(const TRect& area) {
  if (FHandle == nullptr || area.Left >= area.Right || area.Top >= area.Bottom) return;
  const RECT r = ToRECT(ToDevicePixels(area, FDpi));
  InvalidateRect(FHandle, &r, FALSE);
}

// A control with a hint is a tool of the window's tooltip, over the control's area.
void TCustomForm::TImpl::UpdateTooltip(TFormControl::TImpl* control) {
  if (FHandle == nullptr || control->Hint().empty()) return;
  if (FTooltip == nullptr) {
    FTooltip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, FHandle, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    if (FTooltip == nullptr) return;  // no tooltips, and otherwise a working window
    SetTooltipFont();
  }
  // The tooltip keeps a copy of the text.
  std::wstring text = WideFromUtf8(control->Hint());
  TTTOOLINFOW tool{};
  tool.cbSize = TTTOOLINFOW_V2_SIZE;
  tool.uFlags = TTF_SUBCLASS;
  tool.hwnd = FHandle;
  tool.uId = reinterpret_cast<UINT_PTR>(control);
  tool.rect = ToRECT(control->DeviceBounds());
  tool.lpszText = text.data();
  // Adding a tool again replaces nothing: take the old one out first.
  SendMessageW(FTooltip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  SendMessageW(FTooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

// The system's face for tooltips at the window's DPI, which the tooltip otherwise takes at the
// DPI the program started at.
void TCustomForm::TImpl::SetTooltipFont() {
  const HFONT font = NewStatusFontForDpi(FDpi);
  if (font == nullptr) return;
  SendMessageW(FTooltip, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  if (FTooltipFont != nullptr) DeleteObject(FTooltipFont);
  FTooltipFont = font;
}

LRESULT CALLBACK TCustomForm::TImpl::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* form = static_cast<TImpl*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    form->FHandle = window;
    form->FDpi = WindowDpi(window);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    if (Application().Handle() == nullptr) Application().SetHandle(window);
  }
  auto* form = reinterpret_cast<TImpl*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (form == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  LRESULT result = 0;
  bool handled = false;
  // No error may unwind through the system's code.
  Guarded([&] {
    result = form->Dispatch(message, wParam, lParam);
    handled = true;
  });
  return handled ? result : 0;
}

LRESULT TCustomForm::TImpl::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
  const int32_t x = GET_X_LPARAM(lParam);
  const int32_t y = GET_Y_LPARAM(lParam);
  switch (message) {
    case WM_ERASEBKGND:
      return 1;  // the paint fills the whole area itself
    case WM_PAINT:
      Paint();
      return 0;
    case WM_SIZE:
      Resized();
      return 0;
    case WM_GETDPISCALEDSIZE:
      // Before WM_DPICHANGED the system asks what size the window wants at the new DPI: its logical
      // client size there, where scaling the device size would drift by a pixel at each change.
      *reinterpret_cast<SIZE*>(lParam) = WindowSize(ClientWidth(), ClientHeight(), static_cast<int>(wParam));
      return TRUE;
    case WM_DPICHANGED:
      DpiChanged(LOWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
      return 0;
    case WM_CHAR:
      if (FForm->OnKeyPress && wParam <= 0xFF) {
        char key = static_cast<char>(wParam);
        FForm->OnKeyPress(FForm, key);
      }
      return 0;
    case WM_MOUSEMOVE:
      MouseMoved(x, y);
      return 0;
    case WM_MOUSELEAVE:
      FTrackingLeave = false;
      if (TFormControl::TImpl* left = std::exchange(FHover, nullptr)) left->MouseLeave();
      return 0;
    case WM_SETCURSOR:
      if (LOWORD(lParam) == HTCLIENT) {
        POINT p;
        GetCursorPos(&p);
        ScreenToClient(FHandle, &p);
        const TFormControl::TImpl* over = ControlAt(p.x, p.y);
        SetCursor(LoadCursorA(nullptr, over != nullptr && over->HandCursor() ? IDC_HAND : IDC_ARROW));
        return TRUE;
      }
      break;
    case WM_LBUTTONDOWN: ButtonDown(mbLeft, x, y, false); return 0;
    case WM_LBUTTONDBLCLK: ButtonDown(mbLeft, x, y, true); return 0;
    case WM_RBUTTONDOWN: ButtonDown(mbRight, x, y, false); return 0;
    case WM_RBUTTONDBLCLK: ButtonDown(mbRight, x, y, true); return 0;
    case WM_MBUTTONDOWN: ButtonDown(mbMiddle, x, y, false); return 0;
    case WM_MBUTTONDBLCLK: ButtonDown(mbMiddle, x, y, true); return 0;
    case WM_LBUTTONUP: ButtonUp(mbLeft, x, y); return 0;
    case WM_RBUTTONUP: ButtonUp(mbRight, x, y); return 0;
    case WM_MBUTTONUP: ButtonUp(mbMiddle, x, y); return 0;
    case WM_DESTROY:
      // Closed by the user: the program ends. Destroyed with the form object: it is ending.
      if (!FDestroying) PostQuitMessage(0);
      return 0;
    case WM_NCDESTROY: {
      const HWND window = std::exchange(FHandle, nullptr);
      FTooltip = nullptr;  // owned by the window, and gone with it
      if (Application().Handle() == window) Application().SetHandle(nullptr);
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      return DefWindowProcW(window, message, wParam, lParam);
    }
    default:
      break;
  }
  return DefWindowProcW(FHandle, message, wParam, lParam);
}

// Through an off-screen buffer, so a frame never shows half drawn: the window's colour, then
// every control that meets the area to paint, bottom to top.
void TCustomForm::TImpl::Paint() {
  PAINTSTRUCT ps;
  const HDC screen = BeginPaint(FHandle, &ps);
  const RECT& area = ps.rcPaint;
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  if (width > 0 && height > 0) {
    const HDC buffer = CreateCompatibleDC(screen);
    const HBITMAP pixels = CreateCompatibleBitmap(screen, width, height);
    const HGDIOBJ oldPixels = SelectObject(buffer, pixels);
    SetViewportOrgEx(buffer, -area.left, -area.top, nullptr);
    const HBRUSH face = CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(FForm->Color())));
    FillRect(buffer, &area, face);
    DeleteObject(face);
    for (TFormControl::TImpl* control : FControls) {
      const RECT bounds = ToRECT(control->DeviceBounds());
      RECT common;
      if (IntersectRect(&common, &bounds, &area)) control->Paint(buffer);
    }
    SetViewportOrgEx(buffer, 0, 0, nullptr);
    BitBlt(screen, area.left, area.top, width, height, buffer, 0, 0, SRCCOPY);
    SelectObject(buffer, oldPixels);
    DeleteObject(pixels);
    DeleteDC(buffer);
  }
  EndPaint(FHandle, &ps);
}

void TCustomForm::TImpl::Resized() {
  for (TFormControl::TImpl* control : FControls)
    if (control->Align() == alClient) control->SetBounds(0, 0, ClientWidth(), ClientHeight());
  if (FForm->OnResize) FForm->OnResize(FForm);
  InvalidateRect(FHandle, nullptr, FALSE);
}

// The window moved to a screen of another DPI, or the screen's DPI changed: the faces are made
// again for it (the labels take their new sizes), the window takes the place the system suggests,
// and the resize that follows places the controls in the new logical size. The drawing surface
// makes its picture at the new device size when next fitted. The controls' logical places may
// stay while their device places move: the resize runs, and the tooltips follow, whatever the
// window's new size in device pixels.
void TCustomForm::TImpl::DpiChanged(int dpi, const RECT& suggested) {
  if (dpi <= 0) return;
  FDpi = dpi;
  MakeFaces();
  SetWindowPos(FHandle, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
               suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  Resized();
  for (TFormControl::TImpl* control : FControls) UpdateTooltip(control);
}

// The topmost control that takes the mouse there.
TFormControl::TImpl* TCustomForm::TImpl::ControlAt(int32_t x, int32_t y) const {
  for (auto it = FControls.rbegin(); it != FControls.rend(); ++it)
    if ((*it)->Contains(x, y)) return *it;
  return nullptr;
}

void TCustomForm::TImpl::MouseMoved(int32_t x, int32_t y) {
  if (!FTrackingLeave) {
    TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, FHandle, 0};
    FTrackingLeave = TrackMouseEvent(&track) != FALSE;
  }
  TFormControl::TImpl* over = ControlAt(x, y);
  if (over == FHover) return;
  TFormControl::TImpl* left = std::exchange(FHover, over);
  if (left != nullptr) left->MouseLeave();
  if (over != nullptr) over->MouseEnter();
}

// The control under a press gets the press and its release, wherever the release is, in its own
// logical pixels.
void TCustomForm::TImpl::ButtonDown(TMouseButton button, int32_t x, int32_t y, bool doubleClick) {
  TFormControl::TImpl* control = ControlAt(x, y);
  if (control == nullptr) return;
  if (button == mbLeft) {
    FPressed = control;
    SetCapture(FHandle);
  }
  control->Pressed(button, ToLogicalPixels(x, FDpi) - control->Left(), ToLogicalPixels(y, FDpi) - control->Top(),
                   doubleClick);
}

void TCustomForm::TImpl::ButtonUp(TMouseButton button, int32_t x, int32_t y) {
  TFormControl::TImpl* control = button == mbLeft ? std::exchange(FPressed, nullptr) : ControlAt(x, y);
  if (button == mbLeft && GetCapture() == FHandle) ReleaseCapture();
  if (control != nullptr)
    control->Released(button, ToLogicalPixels(x, FDpi) - control->Left(), ToLogicalPixels(y, FDpi) - control->Top());
}

// ---- the form ----

TCustomForm::TCustomForm() : TComponent(nullptr), FImpl(std::make_unique<TImpl>(this)) {}

TCustomForm::~TCustomForm() {
  DestroyControls();
  FImpl.reset();
}

void TCustomForm::SetCaption(const std::string& caption) {
  SetWindowTextW(FImpl->Handle(), WideFromUtf8(caption).c_str());
}

// The window draws no text of its own; its controls without a face of their own take it.
void TCustomForm::SetFormFont(const TFontFace& font) { FImpl->SetFont(font); }

void TCustomForm::SetClientSize(int32_t width, int32_t height) { FImpl->SetClientSize(width, height); }

int32_t TCustomForm::ClientWidth() const { return FImpl->ClientWidth(); }

int32_t TCustomForm::ClientHeight() const { return FImpl->ClientHeight(); }

void TCustomForm::Show() {
  ShowWindow(FImpl->Handle(), SW_SHOW);
  UpdateWindow(FImpl->Handle());
}
