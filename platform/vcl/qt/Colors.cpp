/*
 * Resolves a colour to plain red, green and blue: a fixed colour loses its high byte, a system
 * colour is looked up in Qt's palette on every call.
 */
#include "Colors.h"

#include <QGuiApplication>
#include <QPalette>

namespace {

TColor FromQColor(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }

// The scheme's colour for a system colour index, with a plain light scheme when no GUI runs.
TColor SystemColor(int index) {
  // The cast gives null with no application object or a bare QCoreApplication.
  const bool haveGui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
  const QPalette palette = haveGui ? QGuiApplication::palette() : QPalette();
  switch (index) {
    case 8: return haveGui ? FromQColor(palette.color(QPalette::WindowText)) : clBlack;
    case 13: return haveGui ? FromQColor(palette.color(QPalette::Highlight)) : RGB(0x00, 0x78, 0xD7);
    case 15: return haveGui ? FromQColor(palette.color(QPalette::Window)) : RGB(0xF0, 0xF0, 0xF0);
    case 26: return haveGui ? FromQColor(palette.color(QPalette::Link)) : RGB(0x00, 0x66, 0xCC);
    default: return clBlack;
  }
}

}  // namespace

TColor ColorToRGB(TColor color) {
  // All eight high bits must be set: 0xFF00000F gives index 15, while 0x010000FF is masked to
  // 0x0000FF, red.
  if ((color & kSystemColorFlag) == kSystemColorFlag) return SystemColor(color & 0xFF);
  return color & 0x00FFFFFF;
}
