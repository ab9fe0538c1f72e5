// The drawing element on the Windows API (TPictureBackend), and the bitmap handles (Bitmap.h), both
// 32-bit top-down DIB sections. The picture is in the window's device pixels, the element's logical
// size scaled to the window's DPI, and the canvas draws at that DPI; the engine sees that size
// (PixelSize) and so draws the figure pixel for pixel. Painting only copies the picture to the
// window. Leaves out nothing of the interface. Beyond it: FitPicture makes a new white picture also
// when only the window's DPI changed, not its size, as this window always did: a frame never mixes
// two scales. Shown on the window's buffer, the picture is copied into its pixels, not through
// TransparentBlt, and only within the area being painted; the canvas fills the picture's own
// pixels itself. The open and closed hands over a picture that can be held are cursors of our own
// (HandCursor), as the system has none.
#include "Win32Window.h"

#include "Bitmap.h"
#include "GdiCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

namespace {

// The pixels of a row but those of the key colour (0x00RRGGBB, the top byte left out) copied over
// another, four at a time in the compiler's vectors and the rest one by one, without a branch on
// the pixels: a picture's edges and labels made the branch a guess that often failed.
void KeyedRow(const uint32_t* from, uint32_t* to, int32_t count, uint32_t key) {
  typedef uint32_t TFour __attribute__((vector_size(16)));
  const TFour keys = {key, key, key, key};
  const TFour colour = {0x00FFFFFFu, 0x00FFFFFFu, 0x00FFFFFFu, 0x00FFFFFFu};
  int32_t i = 0;
  for (; i + 4 <= count; i += 4) {
    TFour picture, under;
    std::memcpy(&picture, from + i, sizeof picture);
    std::memcpy(&under, to + i, sizeof under);
    const TFour shown = (picture & colour) != keys;  // all ones where the picture shows
    const TFour out = (picture & shown) | (under & ~shown);
    std::memcpy(to + i, &out, sizeof out);
  }
  for (; i < count; ++i) {
    const uint32_t shown = (from[i] & 0x00FFFFFFu) != key ? ~0u : 0u;
    to[i] = (from[i] & shown) | (to[i] & ~shown);
  }
}

// A 32-bit top-down DIB section at the element's device pixels in a memory context, where the GDI
// canvas draws; painting copies it to the window without the colour of its bottom-left pixel.
class TWin32Picture : public TPictureBackend, public TWin32Element {
public:
  using TWin32Element::TWin32Element;
  ~TWin32Picture() override {
    FCanvas.reset();
    if (FDC != nullptr) {
      SelectObject(FDC, FFirstBitmap);
      DeleteDC(FDC);
    }
    if (FPicture != nullptr) DeleteObject(FPicture);
  }

  void SetBounds(const TRect& bounds) override { Place(bounds); }
  TSize PixelSize() const override {
    return {ToDevicePixels(Bounds().Right - Bounds().Left, Dpi()), ToDevicePixels(Bounds().Bottom - Bounds().Top, Dpi())};
  }

  TCanvas* Canvas() override {
    if (!FCanvas) {
      FDC = CreateCompatibleDC(nullptr);
      NewPicture();
      FCanvas = std::make_unique<TGdiCanvas>(FDC, Dpi());
      FCanvas->OnChange = [this] { PictureChanged(); };
      FCanvas->SetPixels(FBits, std::max(FSize.Width, 1), std::max(FSize.Height, 1));
    }
    return FCanvas.get();
  }

  void FitPicture() override {
    if (FCanvas && (!(FSize == PixelSize()) || FCanvas->Dpi() != Dpi())) NewPicture();
  }

  // The section's rows as they are, once the drawing queued on them is done.
  void CopyPicture(TBitmap& bitmap) override {
    GdiFlush();
    const int32_t width = std::max(FSize.Width, 1), height = std::max(FSize.Height, 1);
    bitmap.Assign(TBitmapPixels{width, height, std::vector<uint32_t>(FBits, FBits + static_cast<size_t>(width) * height)});
  }

  void SetPassThrough(const std::vector<TRect>& areas) override { FPassThrough = areas; }

  void SetCursor(TCursor cursor) override {
    if (cursor == FCursor) return;
    FCursor = cursor;
    CursorChanged();
  }
  HCURSOR Cursor() const override { return HandCursor(FCursor); }
  bool IsDrawing() const override { return true; }

  void Paint(const TPaintBuffer& buffer) override {
    FShownStale = false;
    const TRect place = DeviceBounds();
    const int32_t width = std::min(FSize.Width, place.Right - place.Left);
    const int32_t height = std::min(FSize.Height, place.Bottom - place.Top);
    if (FPicture == nullptr || width <= 0 || height <= 0) return;
    GdiFlush();
    // The transparent colour is that of the picture's bottom-left pixel (0x00RRGGBB in the section).
    const uint32_t key = FBits[static_cast<size_t>(FSize.Height - 1) * FSize.Width] & 0x00FFFFFFu;
    if (buffer.Pixels != nullptr) CopyKeyed(buffer, place.Left, place.Top, width, height, key);
    else
      TransparentBlt(buffer.DC, place.Left, place.Top, width, height, FDC, 0, 0, width, height,
                     RGB(key >> 16, (key >> 8) & 0xFF, key & 0xFF));
  }

  bool Contains(int32_t x, int32_t y) const override {
    return Inside(DeviceBounds(), x, y) && std::none_of(FPassThrough.begin(), FPassThrough.end(), [&](const TRect& area) {
             return Inside(ToDevicePixels(area, Dpi()), x, y);
           });
  }

private:
  // The picture's pixels but those of the key colour, width x height of them, copied to (left,
  // top) of the window's buffer straight into its pixels, within the buffer's area to paint. The
  // system's TransparentBlt does the same far more slowly (Wine's takes milliseconds for a frame of
  // the program's size, whatever part of it is painted). Four pixels at a time (KeyedRow).
  void CopyKeyed(const TPaintBuffer& buffer, int32_t left, int32_t top, int32_t width, int32_t height,
                 uint32_t key) const {
    const int32_t x0 = std::max({left, static_cast<int32_t>(buffer.Area.left), int32_t{0}});
    const int32_t x1 = std::min({left + width, static_cast<int32_t>(buffer.Area.right), buffer.Width});
    const int32_t y0 = std::max({top, static_cast<int32_t>(buffer.Area.top), int32_t{0}});
    const int32_t y1 = std::min({top + height, static_cast<int32_t>(buffer.Area.bottom), buffer.Height});
    for (int32_t y = y0; y < y1; ++y) {
      const uint32_t* const from = FBits + static_cast<size_t>(y - top) * FSize.Width + (x0 - left);
      uint32_t* const to = buffer.Pixels + static_cast<size_t>(y) * buffer.Stride + x0;
      KeyedRow(from, to, x1 - x0, key);
    }
  }

  // A new white picture, which replaces the old one in the canvas's context.
  void NewPicture() {
    const TSize size = PixelSize();
    uint32_t* bits = nullptr;
    const HBITMAP made = NewTopDownDib(size.Width, size.Height, bits);
    if (made == nullptr) throw std::bad_alloc();
    std::fill_n(bits, static_cast<size_t>(std::max(size.Width, 1)) * std::max(size.Height, 1), 0x00FFFFFFu);
    const HGDIOBJ previous = SelectObject(FDC, made);
    if (FPicture == nullptr) FFirstBitmap = previous;
    else DeleteObject(FPicture);
    FPicture = made;
    FBits = bits;
    FSize = size;
    if (FCanvas) FCanvas->SetDpi(Dpi());
    if (FCanvas) FCanvas->SetPixels(FBits, std::max(size.Width, 1), std::max(size.Height, 1));
    PictureChanged();
  }

  // Many drawing calls make one paint.
  void PictureChanged() {
    if (FShownStale) return;
    FShownStale = true;
    Invalidate();
  }

  HDC FDC = nullptr;  // holds the picture, where the canvas draws
  HGDIOBJ FFirstBitmap = nullptr;
  HBITMAP FPicture = nullptr;
  uint32_t* FBits = nullptr;
  TSize FSize;  // the picture's; the section has at least one pixel a side
  std::unique_ptr<TGdiCanvas> FCanvas;
  std::vector<TRect> FPassThrough;
  TCursor FCursor = crDefault;
  bool FShownStale = false;  // a paint is asked for
};

// ---- the hands ----

// A shape of a hand's outline: whether the pixel whose centre is (x + 0.5, y + 0.5) lies in it.
// A finger is a stroke with round ends, the palm a box with round corners.
struct TStroke {
  double X1, Y1, X2, Y2, Radius;
  bool Holds(int x, int y) const {
    const double px = x + 0.5, py = y + 0.5, dx = X2 - X1, dy = Y2 - Y1;
    const double length = dx * dx + dy * dy;
    const double t = length > 0 ? std::clamp(((px - X1) * dx + (py - Y1) * dy) / length, 0.0, 1.0) : 0.0;
    return std::hypot(px - X1 - t * dx, py - Y1 - t * dy) <= Radius;
  }
};

struct TRoundBox {
  double Left, Top, Right, Bottom, Radius;
  bool Holds(int x, int y) const {
    const double px = x + 0.5, py = y + 0.5;
    if (px < Left || px > Right || py < Top || py > Bottom) return false;
    const double cx = std::clamp(px, Left + Radius, Right - Radius), cy = std::clamp(py, Top + Radius, Bottom - Radius);
    return std::hypot(px - cx, py - cy) <= Radius;
  }
};

// A hand seen from its palm (open) or its back (closed): four fingers side by side over the palm,
// each outlined down to the crease where they join it, and the thumb, outlined where it leaves
// the palm or, folded in front of it, all round.
struct THand {
  TRoundBox Palm;
  TStroke Fingers[4];
  TStroke Thumb;
  int Crease;
  bool ThumbInFront;

  bool Holds(int x, int y) const {
    if (x < 0 || y < 0 || x >= THandMasks::kSide || y >= THandMasks::kSide) return false;
    return Palm.Holds(x, y) || Thumb.Holds(x, y) ||
           std::any_of(std::begin(Fingers), std::end(Fingers), [&](const TStroke& f) { return f.Holds(x, y); });
  }
  template <typename TShape>
  static bool Edge(const TShape& shape, int x, int y) {
    return shape.Holds(x, y) &&
           (!shape.Holds(x + 1, y) || !shape.Holds(x - 1, y) || !shape.Holds(x, y + 1) || !shape.Holds(x, y - 1));
  }
  // Whether the pixel is drawn black: on the hand's outline, between two fingers, or round the thumb.
  bool Outline(int x, int y) const {
    if (Edge(*this, x, y)) return true;
    if (ThumbInFront && Thumb.Holds(x, y)) return Edge(Thumb, x, y);
    if (y < Crease && std::any_of(std::begin(Fingers), std::end(Fingers), [&](const TStroke& f) { return Edge(f, x, y); }))
      return true;
    return Edge(Thumb, x, y) && !Palm.Holds(x, y);
  }
};

constexpr double kFinger = 2.45;  // a finger's half width: five pixels across
constexpr THand kOpenHand{{8, 14, 25, 29, 4},
                          {{10.5, 6.5, 10.5, 17, kFinger},
                           {14.5, 4, 14.5, 17, kFinger},
                           {18.5, 5, 18.5, 17, kFinger},
                           {22.5, 8.5, 22.5, 17, kFinger}},
                          {9.5, 22, 4, 14, kFinger},
                          15,
                          false};
constexpr THand kClosedHand{{8, 13, 25, 28, 4},
                            {{10.5, 12, 10.5, 15, kFinger},
                             {14.5, 11, 14.5, 15, kFinger},
                             {18.5, 11, 18.5, 15, kFinger},
                             {22.5, 12, 22.5, 15, kFinger}},
                            {8, 18.5, 15.5, 18.5, kFinger},
                            15,
                            true};

}  // namespace

THandMasks HandMasks(bool closed) {
  const THand& hand = closed ? kClosedHand : kOpenHand;
  THandMasks masks{};
  std::fill(std::begin(masks.And), std::end(masks.And), uint8_t{0xFF});
  for (int y = 0; y < THandMasks::kSide; ++y)
    for (int x = 0; x < THandMasks::kSide; ++x) {
      if (!hand.Holds(x, y)) continue;
      const int at = (y * THandMasks::kSide + x) / 8;
      const auto bit = static_cast<uint8_t>(0x80u >> (x % 8));
      masks.And[at] &= static_cast<uint8_t>(~bit);
      if (!hand.Outline(x, y)) masks.Xor[at] |= bit;
    }
  return masks;
}

HCURSOR HandCursor(TCursor cursor) {
  const auto make = [](bool closed) {
    const THandMasks masks = HandMasks(closed);
    return CreateCursor(GetModuleHandleW(nullptr), THandMasks::kHotX, THandMasks::kHotY, THandMasks::kSide,
                        THandMasks::kSide, masks.And, masks.Xor);
  };
  static const HCURSOR open = make(false);
  static const HCURSOR held = make(true);
  const HCURSOR hand = cursor == crOpenHand ? open : cursor == crClosedHand ? held : nullptr;
  return hand != nullptr ? hand : LoadCursorA(nullptr, IDC_ARROW);
}

std::unique_ptr<TPictureBackend> NewWin32Picture(TWin32Window& window, TElementEvents& events) {
  return std::make_unique<TWin32Picture>(window, events);
}

// ---- bitmap handles ----

// A copy of the picture's pixels, which the GIF library reads with GetDIBits.
HBITMAP NewBitmapHandle(const TBitmapPixels& picture) {
  const int32_t width = BitmapPixelsWidth(picture), height = BitmapPixelsHeight(picture);
  if (width < 1 || height < 1 || width > 32767 || height > 32767) return nullptr;
  uint32_t* bits = nullptr;
  const HBITMAP handle = NewTopDownDib(width, height, bits);
  if (handle != nullptr) std::copy_n(picture.Bits.data(), static_cast<size_t>(width) * height, bits);
  return handle;
}

void DeleteBitmapHandle(HBITMAP handle) { DeleteObject(handle); }
