// TBitmap on Windows: the picture is a 32-bit top-down DIB section, so that its rows are reached
// directly and its handle is a bitmap the GIF library can read with GetDIBits.
#include "Bitmap.h"

namespace {

BITMAPINFO TopDown32(int32_t width, int32_t height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

}  // namespace

TBitmap::~TBitmap() { ReleaseHandles(); }

void TBitmap::SetSize(int32_t width, int32_t height) {
  ReleaseHandles();
  if (width < 1 || height < 1 || width > 32767 || height > 32767) return;
  const BITMAPINFO info = TopDown32(width, height);
  void* bits = nullptr;
  // A section's pixels start zeroed: black.
  FHandle = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (FHandle == nullptr) return;
  FBits = static_cast<uint32_t*>(bits);
  FWidth = width;
  FHeight = height;
}

void TBitmap::Assign(HBITMAP picture) {
  ReleaseHandles();
  if (picture == nullptr) return;
  BITMAP facts{};
  if (GetObjectW(picture, sizeof facts, &facts) == 0) return;
  SetSize(facts.bmWidth, facts.bmHeight < 0 ? -facts.bmHeight : facts.bmHeight);
  if (FHandle == nullptr) return;
  // Read out as top-down 32-bit rows, whichever way the picture's own rows run (a DIB section does
  // not tell that through GetObject). Drawing still queued on it is done first.
  GdiFlush();
  BITMAPINFO info = TopDown32(FWidth, FHeight);
  const HDC screen = GetDC(nullptr);
  const int copied = GetDIBits(screen, picture, 0, static_cast<UINT>(FHeight), FBits, &info, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  if (copied != FHeight) ReleaseHandles();
}

void TBitmap::Assign(const TBitmap& source) {
  if (&source != this) Assign(source.FHandle);
}

uint32_t* TBitmap::ScanLine(int32_t y) const {
  if (FBits == nullptr || y < 0 || y >= FHeight) return nullptr;
  return FBits + static_cast<size_t>(y) * static_cast<size_t>(FWidth);
}

void TBitmap::ReleaseHandles() {
  if (FHandle != nullptr) DeleteObject(FHandle);
  FHandle = nullptr;
  FBits = nullptr;
  FWidth = 0;
  FHeight = 0;
}
