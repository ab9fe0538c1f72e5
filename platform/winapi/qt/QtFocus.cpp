// The window with the keyboard focus, as Qt knows it.
#include "Gdi.h"

#include <QGuiApplication>
#include <QWindow>

extern "C" HWND GetFocus() {
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return 0;
  QWindow* window = QGuiApplication::focusWindow();
  // Window ids of the display system are 32-bit numbers already.
  return window == nullptr ? 0 : static_cast<HWND>(window->winId());
}
