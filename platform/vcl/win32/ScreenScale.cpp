/*
 * Converts between logical and device pixels and makes the frames, line widths and fonts that fit
 * a DPI. The conversions are plain arithmetic on a DPI the caller passes in, usable without a
 * window. The functions that need a newer user32 call look it up once, keep the pointer in a
 * function-local static, and take another route or give nullptr when the lookup finds nothing.
 */
#include "ScreenScale.h"

#include <algorithm>

namespace {

// A call of user32 that older systems lack, or nullptr there.
template <typename Function>
Function UserCall(const char* name) {
  const HMODULE user = GetModuleHandleW(L"user32.dll");
  return user == nullptr ? nullptr : reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(user, name)));
}

using TGetDpiForWindow = UINT(WINAPI*)(HWND);
using TAdjustWindowRectExForDpi = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
using TSystemParametersInfoForDpi = BOOL(WINAPI*)(UINT, UINT, void*, UINT, UINT);

}  // namespace

// MulDiv multiplies in 64 bits and rounds to nearest: 5 at 144 DPI is 7.5 and gives 8.
int32_t ToDevicePixels(int32_t logical, int dpi) { return MulDiv(logical, dpi, kLogicalDpi); }

// Scales the edges, not the size, so rectangles that touch still touch. Equal widths may then
// differ by a pixel: at 120 DPI, 1..2 becomes 1..3 and 2..3 becomes 3..4.
TRect ToDevicePixels(const TRect& r, int dpi) {
  return {ToDevicePixels(r.Left, dpi), ToDevicePixels(r.Top, dpi), ToDevicePixels(r.Right, dpi),
          ToDevicePixels(r.Bottom, dpi)};
}

int32_t ToLogicalPixels(int32_t device, int dpi) { return MulDiv(device, kLogicalDpi, dpi); }

int32_t ToLogicalSizeCovering(int32_t device, int dpi) {
  // Adding dpi - 1 before dividing rounds up: 101 at 240 DPI gives 41, where the nearest, 40,
  // would cover only 100 device pixels. Negative sizes count as 0.
  return static_cast<int32_t>((static_cast<int64_t>(std::max(device, 0)) * kLogicalDpi + dpi - 1) / dpi);
}

// 120 DPI gives 168 / 96 = 1, and 144 gives 192 / 96 = 2.
int LineWidthForDpi(int dpi) { return std::max(1, (dpi + kLogicalDpi / 2) / kLogicalDpi); }

HFONT NewFontForDpi(const TFontFace& face, int dpi) {
  return CreateFontA(ToDevicePixels(face.Height, dpi), 0, 0, 0, FW_NORMAL, FALSE, face.Underline ? TRUE : FALSE, FALSE,
                     DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY,
                     DEFAULT_PITCH | FF_DONTCARE, face.Name.c_str());
}

int WindowDpi(HWND window) {
  static const auto getDpiForWindow = UserCall<TGetDpiForWindow>("GetDpiForWindow");
  if (getDpiForWindow != nullptr && window != nullptr) {
    const UINT dpi = getDpiForWindow(window);
    if (dpi != 0) return static_cast<int>(dpi);
  }
  // Without a window or the per-window call, the screen's own DPI is used, and 96 if that cannot
  // be read either.
  const HDC screen = GetDC(nullptr);
  const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
  if (screen != nullptr) ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : kLogicalDpi;
}

void AdjustWindowRectForDpi(RECT& rect, DWORD style, DWORD exStyle, int dpi) {
  static const auto adjustForDpi = UserCall<TAdjustWindowRectExForDpi>("AdjustWindowRectExForDpi");
  if (adjustForDpi == nullptr || !adjustForDpi(&rect, style, FALSE, exStyle, static_cast<UINT>(dpi)))
    AdjustWindowRectEx(&rect, style, FALSE, exStyle);
}

HFONT NewStatusFontForDpi(int dpi) {
  static const auto parametersForDpi = UserCall<TSystemParametersInfoForDpi>("SystemParametersInfoForDpi");
  if (parametersForDpi == nullptr) return nullptr;
  NONCLIENTMETRICSW metrics{};
  // The system tells the structure's version by cbSize, so it must be set before the call.
  metrics.cbSize = sizeof metrics;
  if (!parametersForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, static_cast<UINT>(dpi))) return nullptr;
  // The caller owns the font and frees it with DeleteObject.
  return CreateFontIndirectW(&metrics.lfStatusFont);
}
