// The page is one window, which has the keyboard while the page has it.
#include "Gdi.h"

#include <emscripten.h>

namespace {

constexpr HWND kPageWindow = 1;

EM_JS(int, PageHasFocus, (), {
  return typeof document !== "undefined" && document.hasFocus() ? 1 : 0;
});

}  // namespace

extern "C" HWND GetFocus() { return PageHasFocus() != 0 ? kPageWindow : 0; }
