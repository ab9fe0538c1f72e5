/*
 * Refuses an empty picture with a reason; any other goes to the backend's clipboard.
 */
#include "Clipbrd.h"

#include "Backend.h"

std::string TClipboard::Assign(const TBitmap& picture) {
  if (picture.Empty()) return "there is no picture to copy";
  return Backend().CopyToClipboard(picture.Image());
}

TClipboard& Clipboard() {
  static TClipboard clipboard;
  return clipboard;
}
