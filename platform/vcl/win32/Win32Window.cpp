// The window and its text elements on the Windows API (TWindowBackend, TLabelBackend). The window
// scales its elements to its DPI: their places, the mouse and their tooltips pass through
// ToDevicePixels and back, with MulDiv. Leaves out nothing of the interface. Beyond it: a new
// window face also reports ScaleChanged, so the labels without a face of their own are measured
// again in it; a new DPI reports Resized as well, whether or not the logical client size changed,
// so the controls are placed again for the device pixels; the first window made is the
// application's Handle() while it lives (it owns what the program asks of the shell); and no error
// unwinds through the system's code (the window procedure runs guarded). The DPI calls of Windows
// 10 and the gesture calls of Windows 7 are looked up when the program runs, so that it still
// starts on older systems (one DPI for every screen there, and no pinch). Touch comes as the mouse
// messages the system makes of it (a tap a click, one finger a drag, a press and hold the right
// button) and the pinch as its zoom gesture, so no element is ever told of a touch itself.
#include "Win32Window.h"

#include "WideText.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

const wchar_t* const kWindowClass = L"WhirlixForm";

RECT ToRECT(const TRect& r) { return RECT{r.Left, r.Top, r.Right, r.Bottom}; }

// A call of user32 that older systems lack, or nullptr there.
template <typename Function>
Function UserCall(const char* name) {
  const HMODULE user = GetModuleHandleW(L"user32.dll");
  return user == nullptr ? nullptr : reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(user, name)));
}

// The window's DPI; where the system has no DPI per window, the system's.
int WindowDpi(HWND window) {
  static const auto getDpiForWindow = UserCall<UINT(WINAPI*)(HWND)>("GetDpiForWindow");
  if (getDpiForWindow != nullptr && window != nullptr)
    if (const UINT dpi = getDpiForWindow(window); dpi != 0) return static_cast<int>(dpi);
  const HDC screen = GetDC(nullptr);
  const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
  if (screen != nullptr) ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : kLogicalDpi;
}

// The window rectangle around a client rectangle, with the frame at the DPI.
void AdjustWindowRectForDpi(RECT& rect, DWORD style, DWORD exStyle, int dpi) {
  static const auto adjustForDpi = UserCall<BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT)>("AdjustWindowRectExForDpi");
  if (adjustForDpi == nullptr || !adjustForDpi(&rect, style, FALSE, exStyle, static_cast<UINT>(dpi)))
    AdjustWindowRectEx(&rect, style, FALSE, exStyle);
}

// The system's face for status text and tooltips at the DPI; nullptr where the system cannot say.
HFONT NewStatusFontForDpi(int dpi) {
  static const auto parametersForDpi =
      UserCall<BOOL(WINAPI*)(UINT, UINT, void*, UINT, UINT)>("SystemParametersInfoForDpi");
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (parametersForDpi == nullptr ||
      !parametersForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, static_cast<UINT>(dpi)))
    return nullptr;
  return CreateFontIndirectW(&metrics.lfStatusFont);
}

void RegisterWindowClass(WNDPROC procedure) {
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
    c.lpszClassName = kWindowClass;
    return RegisterClassExW(&c) != 0;
  }();
  (void)registered;
}

// The keys that type nothing and that the program handles, by their virtual-key codes.
constexpr std::pair<WPARAM, TKey> kKeys[] = {
    {VK_LEFT, TKey::Left}, {VK_RIGHT, TKey::Right},   {VK_UP, TKey::Up},     {VK_DOWN, TKey::Down},
    {VK_PRIOR, TKey::PageUp}, {VK_NEXT, TKey::PageDown}, {VK_HOME, TKey::Home},
};

// Whether Ctrl, Alt or a Windows key is down, so that a key belongs to the system's shortcuts.
bool ModifierHeld() {
  for (const int key : {VK_CONTROL, VK_MENU, VK_LWIN, VK_RWIN})
    if (GetKeyState(key) < 0) return true;
  return false;
}

// The system's pinch: its zoom gesture alone, with the one-finger pan off so that a finger's drag
// stays the mouse drag the system makes of it. On systems without gestures, nothing.
void TakeZoomGestures(HWND window) {
  static const auto setGestureConfig = UserCall<BOOL(WINAPI*)(HWND, DWORD, UINT, GESTURECONFIG*, UINT)>("SetGestureConfig");
  if (setGestureConfig == nullptr) return;
  GESTURECONFIG config[] = {{GID_ZOOM, GC_ZOOM, 0}, {GID_PAN, 0, GC_PAN}};
  setGestureConfig(window, 0, 2, config, sizeof config[0]);
}

}  // namespace

// The form's window: it paints its background and then its elements, the first made lowest,
// through an off-screen buffer, and takes the keyboard and the mouse to them.
class TWin32Window : public TWindowBackend {
public:
  explicit TWin32Window(TWindowEvents& events) : FEvents(events) {
    RegisterWindowClass(&TWin32Window::WindowProc);
    CreateWindowExW(0, kWindowClass, L"", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                    CW_USEDEFAULT, nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (FHandle == nullptr) throw std::runtime_error("the window could not be created");
    TakeZoomGestures(FHandle);
  }
  // The form has destroyed its controls, and with them their elements, already.
  ~TWin32Window() override {
    FDestroying = true;
    if (FHandle != nullptr) DestroyWindow(FHandle);
    if (FTooltipFont != nullptr) DeleteObject(FTooltipFont);
    if (FFont != nullptr) DeleteObject(FFont);
    FreeBuffer(FBuffer);
    FreeBuffer(FUnder);
  }

  void SetCaption(const std::string& caption) override { SetWindowTextW(FHandle, WideFromUtf8(caption).c_str()); }
  void SetFont(const TFontFace& face) override {
    FFace = face;
    MakeFaces();
  }
  void SetClientSize(int32_t width, int32_t height) override {
    const SIZE size = WindowSize(width, height, FDpi);
    SetWindowPos(FHandle, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  TSize ClientSize() const override {
    RECT r{};
    if (FHandle != nullptr) GetClientRect(FHandle, &r);
    return {ToLogicalPixels(r.right - r.left, FDpi), ToLogicalPixels(r.bottom - r.top, FDpi)};
  }
  void Show(TColor background) override {
    FBackground = background;
    FUnderStale = true;
    ShowWindow(FHandle, SW_SHOW);
    UpdateWindow(FHandle);
  }
  std::unique_ptr<TPictureBackend> NewPicture(TElementEvents& events) override { return NewWin32Picture(*this, events); }
  std::unique_ptr<TLabelBackend> NewLabel(TElementEvents& events) override;

  HWND Handle() const { return FHandle; }
  int Dpi() const { return FDpi; }
  // The window's face, for the labels without one of their own; null for the system's.
  HFONT Font() const { return FFont; }

  void AddElement(TWin32Element* element) {
    FElements.push_back(element);
    FUnderStale = true;
  }
  void RemoveElement(TWin32Element* element) {
    element->Invalidate();
    if (FHover == element) FHover = nullptr;
    for (TWin32Element*& pressed : FPressed)
      if (pressed == element) pressed = nullptr;
    if (FTooltip != nullptr) {
      TTTOOLINFOW tool{};
      tool.cbSize = TTTOOLINFOW_V2_SIZE;
      tool.hwnd = FHandle;
      tool.uId = reinterpret_cast<UINT_PTR>(element);
      SendMessageW(FTooltip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
    FElements.erase(std::remove(FElements.begin(), FElements.end(), element), FElements.end());
    FUnderStale = true;
  }

  // The area of an element to be painted again: an element's that changed, or the window's
  // (null). What lies under the topmost drawing is then painted again too, unless it was that
  // drawing that changed.
  void InvalidateArea(const TRect& area, const TWin32Element* changed = nullptr) {
    if (changed == nullptr || FElements.empty() || changed != FElements.back() || !changed->IsDrawing())
      FUnderStale = true;
    if (FHandle == nullptr || area.Left >= area.Right || area.Top >= area.Bottom) return;
    const RECT r = ToRECT(ToDevicePixels(area, FDpi));
    InvalidateRect(FHandle, &r, FALSE);
  }

  // The element's pointer, shown at once if the element has the pointer now: the left button
  // held on it, or no button held and the mouse over it.
  void ShowCursorOf(const TWin32Element* element) {
    if (FHandle == nullptr) return;
    const TWin32Element* holder = FPressed[static_cast<int>(mbLeft)];
    if (holder == nullptr) holder = ElementUnderPointer();
    if (holder == element) ::SetCursor(element->Cursor());
  }

  // An element with a hint is a tool of the window's tooltip, over the element's area.
  void UpdateTooltip(const TWin32Element* element) {
    if (FHandle == nullptr || element->Hint().empty()) return;
    if (FTooltip == nullptr) {
      FTooltip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, FHandle, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
      if (FTooltip == nullptr) return;  // no tooltips, and otherwise a working window
      SetTooltipFont();
    }
    // The tooltip keeps a copy of the text.
    std::wstring text = WideFromUtf8(element->Hint());
    TTTOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.uFlags = TTF_SUBCLASS;
    tool.hwnd = FHandle;
    tool.uId = reinterpret_cast<UINT_PTR>(element);
    tool.rect = ToRECT(element->DeviceBounds());
    tool.lpszText = text.data();
    // Adding a tool again replaces nothing: take the old one out first.
    SendMessageW(FTooltip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    SendMessageW(FTooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }

private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
      auto* self = static_cast<TWin32Window*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
      self->FHandle = window;
      self->FDpi = WindowDpi(window);
      SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
      if (Application().Handle() == nullptr) Application().SetHandle(window);
    }
    auto* self = reinterpret_cast<TWin32Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
    LRESULT result = 0;
    // No error may unwind through the system's code.
    Guarded([&] { result = self->Dispatch(message, wParam, lParam); });
    return result;
  }

  LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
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
        // Before WM_DPICHANGED the system asks what size the window wants at the new DPI: its
        // logical client size there, where scaling the device size would drift by a pixel at each
        // change.
        *reinterpret_cast<SIZE*>(lParam) = WindowSize(ClientSize().Width, ClientSize().Height, static_cast<int>(wParam));
        return TRUE;
      case WM_DPICHANGED:
        DpiChanged(LOWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        return 0;
      case WM_CHAR:
        if (wParam <= 0xFF) FEvents.KeyTyped(static_cast<char>(wParam));  // else no 8-bit character, no command
        return 0;
      case WM_KEYDOWN:
        // Repeats too, while the key is held; with a modifier the key is the system's.
        if (!ModifierHeld())
          for (const auto& [code, key] : kKeys)
            if (wParam == code) {
              FEvents.KeyDown(key);
              return 0;
            }
        break;
      case WM_MOUSEMOVE:
        MouseMoved(x, y, (wParam & MK_LBUTTON) != 0);
        return 0;
      case WM_MOUSEWHEEL: {
        // The wheel's place is on the screen.
        POINT p{x, y};
        ScreenToClient(FHandle, &p);
        if (TWin32Element* element = WheelTarget(p.x, p.y))
          element->Events().Wheel(GET_WHEEL_DELTA_WPARAM(wParam) / static_cast<double>(WHEEL_DELTA));
        return 0;
      }
      case WM_GESTURE:
        if (Gesture(reinterpret_cast<HGESTUREINFO>(lParam))) return 0;
        break;
      case WM_CAPTURECHANGED:
        // Another window took the mouse (or the system did, for a menu or a switch of programs)
        // while the left button was held: the press ends there, away from the element.
        if (reinterpret_cast<HWND>(lParam) != FHandle) EndLeftPress(false);
        return 0;
      case WM_MOUSELEAVE:
        FTrackingLeave = false;
        if (TWin32Element* left = std::exchange(FHover, nullptr)) left->Events().MouseLeave();
        return 0;
      case WM_SETCURSOR:
        if (LOWORD(lParam) == HTCLIENT) {
          POINT p;
          GetCursorPos(&p);
          ScreenToClient(FHandle, &p);
          const TWin32Element* over = ElementAt(p.x, p.y);
          ::SetCursor(over != nullptr ? over->Cursor() : LoadCursorA(nullptr, IDC_ARROW));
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

  // The window's size, frame and all, for a client area of width x height logical pixels at dpi.
  SIZE WindowSize(int32_t width, int32_t height, int dpi) const {
    RECT r{0, 0, ToDevicePixels(width, dpi), ToDevicePixels(height, dpi)};
    AdjustWindowRectForDpi(r, static_cast<DWORD>(GetWindowLongPtrW(FHandle, GWL_STYLE)),
                           static_cast<DWORD>(GetWindowLongPtrW(FHandle, GWL_EXSTYLE)), dpi);
    return SIZE{r.right - r.left, r.bottom - r.top};
  }

  // Through an off-screen buffer, so a frame never shows half drawn: the background, then every
  // element that meets the area to paint, bottom to top, and that area copied to the screen (what
  // an element draws outside the area stays in the buffer unseen, and the next paint there paints
  // it again). The buffer is kept from paint to paint at the client area's size (made again when
  // that changes), a 32-bit top-down DIB section whose pixels the drawing element copies its own
  // into (a screen-compatible bitmap where the system cannot make one): making one for every paint
  // cost more than all the rest of a paint under Wine, its fresh pages filled for the first time
  // and handed back after. Where the topmost element is a drawing, as the program's is, all below
  // it comes from a second buffer kept until something there changes (PaintUnder), so a new frame
  // costs a copy of the area and the drawing, not the background and the labels painted again.
  void Paint() {
    PAINTSTRUCT ps;
    const HDC screen = BeginPaint(FHandle, &ps);
    RECT client{};
    GetClientRect(FHandle, &client);
    RECT area{};
    if (IntersectRect(&area, &ps.rcPaint, &client) && FitBuffer(screen, client.right, client.bottom)) {
      const bool layered = FUnder.Pixels != nullptr && !FElements.empty() && FElements.back()->IsDrawing();
      if (layered) {
        if (FUnderStale) PaintUnder();
        GdiFlush();  // the system done with the buffer's pixels before they are written here
        for (LONG y = area.top; y < area.bottom; ++y)
          std::copy_n(FUnder.Pixels + static_cast<size_t>(y) * FUnder.Stride + area.left, area.right - area.left,
                      FBuffer.Pixels + static_cast<size_t>(y) * FBuffer.Stride + area.left);
      } else {
        PaintBackground(FBuffer.DC, area);
      }
      FBuffer.Area = area;
      for (auto it = layered ? FElements.end() - 1 : FElements.begin(); it != FElements.end(); ++it) {
        TWin32Element* const element = *it;
        const RECT bounds = ToRECT(element->DeviceBounds());
        RECT common;
        if (IntersectRect(&common, &bounds, &area)) element->Paint(FBuffer);
      }
      BitBlt(screen, area.left, area.top, area.right - area.left, area.bottom - area.top, FBuffer.DC, area.left,
             area.top, SRCCOPY);
    }
    EndPaint(FHandle, &ps);
  }

  void PaintBackground(HDC dc, const RECT& area) const {
    const HBRUSH face = CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(FBackground)));
    FillRect(dc, &area, face);
    DeleteObject(face);
  }

  // The background and every element but the topmost, a drawing, over the whole client area: what
  // the drawing's pixels of the key colour show. Kept until one of them changes, so that a new
  // frame of the drawing is one copy of it and one of the drawing, not the labels drawn again.
  void PaintUnder() {
    FUnder.Area = RECT{0, 0, FUnder.Width, FUnder.Height};
    PaintBackground(FUnder.DC, FUnder.Area);
    for (auto it = FElements.begin(); it + 1 < FElements.end(); ++it) (*it)->Paint(FUnder);
    GdiFlush();
    FUnderStale = false;
  }

  // The buffer at width x height device pixels, kept if it has that size; whether there is one.
  bool FitBuffer(HDC screen, int32_t width, int32_t height) {
    if (width <= 0 || height <= 0) return false;
    if (FBuffer.DC != nullptr && FBuffer.Width == width && FBuffer.Height == height) return true;
    FreeBuffer(FBuffer);
    FreeBuffer(FUnder);
    FUnderStale = true;
    if (!MakeBuffer(FBuffer, screen, width, height)) return false;
    // The layer under the drawing only where both are DIB sections, whose rows are copied.
    if (FBuffer.Pixels != nullptr && MakeBuffer(FUnder, screen, width, height) && FUnder.Pixels == nullptr)
      FreeBuffer(FUnder);
    return true;
  }

  static bool MakeBuffer(TPaintBuffer& buffer, HDC screen, int32_t width, int32_t height) {
    uint32_t* bits = nullptr;
    HBITMAP pixels = NewTopDownDib(width, height, bits);
    if (pixels == nullptr) {
      bits = nullptr;
      pixels = CreateCompatibleBitmap(screen, width, height);
    }
    const HDC dc = pixels != nullptr ? CreateCompatibleDC(screen) : nullptr;
    if (dc == nullptr) {
      if (pixels != nullptr) DeleteObject(pixels);
      return false;
    }
    buffer = TPaintBuffer{dc, bits, width, height, width, RECT{}};
    buffer.FirstBitmap = SelectObject(dc, pixels);
    return true;
  }

  static void FreeBuffer(TPaintBuffer& buffer) {
    if (buffer.DC == nullptr) return;
    DeleteObject(SelectObject(buffer.DC, buffer.FirstBitmap));
    DeleteDC(buffer.DC);
    buffer = TPaintBuffer{};
  }

  void Resized() {
    FEvents.Resized();
    InvalidateRect(FHandle, nullptr, FALSE);
  }

  // The window moved to a screen of another DPI, or the screen's DPI changed: the faces are made
  // again for it (the labels take their new sizes), the window takes the place the system
  // suggests, and the resize that follows places the elements in the new logical size. The drawing
  // element makes its picture at the new device size when next fitted. The elements' logical
  // places may stay while their device places move: the resize runs, and the tooltips follow,
  // whatever the window's new size in device pixels.
  void DpiChanged(int dpi, const RECT& suggested) {
    if (dpi <= 0) return;
    FDpi = dpi;
    MakeFaces();
    SetWindowPos(FHandle, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    Resized();
    for (const TWin32Element* element : FElements) UpdateTooltip(element);
  }

  // The window's face and its tooltip's at the window's DPI, and then the labels measured again. A
  // face the system cannot make leaves the one before.
  void MakeFaces() {
    if (FFace) {
      if (const HFONT made = NewFontForDpi(*FFace, FDpi)) {
        if (FFont != nullptr) DeleteObject(FFont);
        FFont = made;
      }
    }
    if (FTooltip != nullptr) SetTooltipFont();
    FEvents.ScaleChanged();
  }

  // The system's face for tooltips at the window's DPI, which the tooltip otherwise takes at the
  // DPI the program started at.
  void SetTooltipFont() {
    const HFONT font = NewStatusFontForDpi(FDpi);
    if (font == nullptr) return;
    SendMessageW(FTooltip, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    if (FTooltipFont != nullptr) DeleteObject(FTooltipFont);
    FTooltipFont = font;
  }

  // The topmost element that takes the mouse there.
  TWin32Element* ElementAt(int32_t x, int32_t y) const {
    for (auto it = FElements.rbegin(); it != FElements.rend(); ++it)
      if ((*it)->Contains(x, y)) return *it;
    return nullptr;
  }

  // The topmost element under the pointer as it is now, if the pointer is over the window's
  // client area.
  TWin32Element* ElementUnderPointer() const {
    POINT p;
    if (!GetCursorPos(&p) || WindowFromPoint(p) != FHandle || !ScreenToClient(FHandle, &p)) return nullptr;
    RECT client{};
    GetClientRect(FHandle, &client);
    return PtInRect(&client, p) ? ElementAt(p.x, p.y) : nullptr;
  }

  // The wheel and the pinch go to the element under the fingers or the mouse, else to the
  // topmost drawing.
  TWin32Element* WheelTarget(int32_t x, int32_t y) const {
    if (TWin32Element* over = ElementAt(x, y)) return over;
    for (auto it = FElements.rbegin(); it != FElements.rend(); ++it)
      if ((*it)->IsDrawing()) return *it;
    return nullptr;
  }

  // The place (x, y) of the window's device pixels in the element's logical pixels.
  int32_t LogicalX(const TWin32Element& element, int32_t x) const { return ToLogicalPixels(x, FDpi) - element.Bounds().Left; }
  int32_t LogicalY(const TWin32Element& element, int32_t y) const { return ToLogicalPixels(y, FDpi) - element.Bounds().Top; }

  // The element the left button holds gets every move, inside the window or out of it (the
  // window has the mouse's capture); else the element under the mouse. A move without the left
  // button while a press is held means its release never came here: the press ends first.
  void MouseMoved(int32_t x, int32_t y, bool leftHeld) {
    if (!leftHeld) EndLeftPress(false);
    if (!FTrackingLeave) {
      TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, FHandle, 0};
      FTrackingLeave = TrackMouseEvent(&track) != FALSE;
    }
    TWin32Element* over = ElementAt(x, y);
    if (over != FHover) {
      TWin32Element* left = std::exchange(FHover, over);
      if (left != nullptr) left->Events().MouseLeave();
      if (over != nullptr) over->Events().MouseEnter();
    }
    TWin32Element* holder = FPressed[static_cast<int>(mbLeft)];
    if (TWin32Element* target = holder != nullptr ? holder : FHover)
      target->Events().MouseMove(LogicalX(*target, x), LogicalY(*target, y));
  }

  // The system's zoom gesture (a pinch on a touch screen): each report after the first is a
  // factor to the element under the fingers, else to the drawing. Whether it was handled here;
  // every other gesture is the system's.
  bool Gesture(HGESTUREINFO handle) {
    static const auto getGestureInfo = UserCall<BOOL(WINAPI*)(HGESTUREINFO, GESTUREINFO*)>("GetGestureInfo");
    static const auto closeGestureInfo = UserCall<BOOL(WINAPI*)(HGESTUREINFO)>("CloseGestureInfoHandle");
    if (getGestureInfo == nullptr || closeGestureInfo == nullptr) return false;
    GESTUREINFO info{};
    info.cbSize = sizeof info;
    if (!getGestureInfo(handle, &info) || info.dwID != GID_ZOOM) return false;
    const double factor = FPinch.Report(info.ullArguments, (info.dwFlags & GF_BEGIN) != 0);
    POINT p{info.ptsLocation.x, info.ptsLocation.y};
    ScreenToClient(FHandle, &p);
    closeGestureInfo(handle);
    if (factor > 0 && std::isfinite(factor))
      if (TWin32Element* element = WheelTarget(p.x, p.y)) element->Events().Pinch(factor);
    return true;
  }

  // The element under a press gets the press, and the release wherever it is (the left button's
  // through the mouse's capture), in its own logical pixels.
  void ButtonDown(TMouseButton button, int32_t x, int32_t y, bool doubleClick) {
    if (button == mbLeft) EndLeftPress(false);  // a press whose release never came
    TWin32Element* element = ElementAt(x, y);
    if (element == nullptr) return;
    FPressed[static_cast<int>(button)] = element;
    if (button == mbLeft) SetCapture(FHandle);
    element->Events().MouseDown(button, ToLogicalPixels(x, FDpi) - element->Bounds().Left,
                                ToLogicalPixels(y, FDpi) - element->Bounds().Top, doubleClick);
  }

  // Over the element pressed is where the mouse is the element's: not over a label that lies above
  // it or that its pass-through areas leave the mouse to, and not outside the window.
  void ButtonUp(TMouseButton button, int32_t x, int32_t y) {
    TWin32Element* element = std::exchange(FPressed[static_cast<int>(button)], nullptr);
    if (button == mbLeft && GetCapture() == FHandle) ReleaseCapture();
    if (element != nullptr) element->Events().MouseUp(button, ElementAt(x, y) == element);
  }

  // The left press ends without a release over its element: the mouse's capture was lost, or
  // the release went elsewhere.
  void EndLeftPress(bool overElement) {
    TWin32Element* element = std::exchange(FPressed[static_cast<int>(mbLeft)], nullptr);
    if (element == nullptr) return;
    if (GetCapture() == FHandle) ReleaseCapture();
    element->Events().MouseUp(mbLeft, overElement);
  }

  TWindowEvents& FEvents;
  HWND FHandle = nullptr;
  // The DPI the window was made at, then the one each WM_DPICHANGED brings.
  int FDpi = kLogicalDpi;
  TColor FBackground = clBtnFace;
  std::optional<TFontFace> FFace;
  HFONT FFont = nullptr;
  HWND FTooltip = nullptr;
  HFONT FTooltipFont = nullptr;
  // Bottom to top, in the order of creation.
  std::vector<TWin32Element*> FElements;
  TWin32Element* FHover = nullptr;
  // The element each button was pressed on, by TMouseButton.
  TWin32Element* FPressed[3] = {};
  TPinchRatio FPinch;
  bool FTrackingLeave = false;
  bool FDestroying = false;
  // The off-screen buffer, kept between paints, and the layer under the topmost drawing, with
  // whether that layer is to be painted again before it is next used.
  TPaintBuffer FBuffer;
  TPaintBuffer FUnder;
  bool FUnderStale = true;
};

std::unique_ptr<TWindowBackend> NewWin32Window(TWindowEvents& events) { return std::make_unique<TWin32Window>(events); }

HWND WindowHandle(const TCustomForm& form) { return static_cast<TWin32Window&>(form.Window()).Handle(); }

// ---- an element ----

TWin32Element::TWin32Element(TWin32Window& window, TElementEvents& events) : FWindow(window), FEvents(events) {
  FWindow.AddElement(this);
}

TWin32Element::~TWin32Element() { FWindow.RemoveElement(this); }

int TWin32Element::Dpi() const { return FWindow.Dpi(); }

void TWin32Element::Invalidate() { FWindow.InvalidateArea(FBounds, this); }

void TWin32Element::Place(const TRect& bounds) {
  if (bounds == FBounds) return;
  Invalidate();
  FBounds = bounds;
  Invalidate();
  FWindow.UpdateTooltip(this);
}

void TWin32Element::SetHintText(const std::string& hint) {
  FHint = hint;
  FWindow.UpdateTooltip(this);
}

HCURSOR TWin32Element::Cursor() const { return LoadCursorA(nullptr, IDC_ARROW); }

void TWin32Element::CursorChanged() { FWindow.ShowCursorOf(this); }

// ---- a label ----

namespace {

// The caption in its face at the window's DPI (the window's face without one of its own), not
// antialiased, so the text keeps its one exact colour.
class TWin32Label : public TLabelBackend, public TWin32Element {
public:
  using TWin32Element::TWin32Element;
  ~TWin32Label() override {
    if (FFont != nullptr) DeleteObject(FFont);
  }

  void SetBounds(const TRect& bounds) override { Place(bounds); }
  void SetHint(const std::string& hint) override { SetHintText(hint); }

  // The face is made at the window's DPI, and the size covers the caption measured in it. A face
  // the system cannot make leaves the one before.
  TSize SetText(const std::string& caption, const TFontFace* face, TColor color) override {
    FCaption = caption;
    FColor = color;
    const HFONT made = face != nullptr ? NewFontForDpi(*face, Dpi()) : nullptr;
    if (made != nullptr || face == nullptr) {
      if (FFont != nullptr) DeleteObject(FFont);
      FFont = made;
    }
    const HDC screen = GetDC(nullptr);
    const HGDIOBJ old = Face() != nullptr ? SelectObject(screen, Face()) : nullptr;
    SIZE size{0, 0};
    GetTextExtentPoint32A(screen, caption.c_str(), static_cast<int>(caption.size()), &size);
    TEXTMETRICA metrics{};
    GetTextMetricsA(screen, &metrics);
    if (old != nullptr) SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    Invalidate();
    return {ToLogicalSizeCovering(size.cx, Dpi()), ToLogicalSizeCovering(metrics.tmHeight, Dpi())};
  }

  void SetTextColor(TColor color) override {
    FColor = color;
    Invalidate();
  }

  void Paint(const TPaintBuffer& buffer) override {
    const HDC dc = buffer.DC;
    const HGDIOBJ old = Face() != nullptr ? SelectObject(dc, Face()) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, static_cast<COLORREF>(ColorToRGB(FColor)));
    const TRect place = DeviceBounds();
    TextOutA(dc, place.Left, place.Top, FCaption.c_str(), static_cast<int>(FCaption.size()));
    if (old != nullptr) SelectObject(dc, old);
  }

  HCURSOR Cursor() const override { return LoadCursorA(nullptr, IDC_HAND); }

private:
  HFONT Face() const { return FFont != nullptr ? FFont : FWindow.Font(); }

  std::string FCaption;
  TColor FColor = clWindowText;
  HFONT FFont = nullptr;  // the label's own face, made at the window's DPI
};

}  // namespace

std::unique_ptr<TLabelBackend> TWin32Window::NewLabel(TElementEvents& events) {
  return std::make_unique<TWin32Label>(*this, events);
}
