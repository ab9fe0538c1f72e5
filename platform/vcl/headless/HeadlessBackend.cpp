/*
 * Stands in for a windowing system without showing anything: windows, elements, clocks and
 * clipboard are plain objects that the caller drives and inspects. Mouse, wheel and touch calls on
 * a window find the element at the point and pass it the event in its own coordinates. Time moves
 * only in Advance, which runs the clocks registered in FClocks. Elements and clocks enter
 * themselves in a list when made and leave it when destroyed, so the window and the backend must
 * outlive them.
 */
#include "HeadlessBackend.h"

#include "LinuxSaveFile.h"
#include "PixelPicture.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>

// ---- the elements ----

TSize THeadlessLabel::SetText(const std::string& caption, const TFontFace* face, TColor color) {
  Caption = caption;
  Face = face != nullptr ? *face : FWindow.Face;
  Color = color;
  // The sign of the height is ignored, and 0 falls back to 11 pixels.
  const int32_t pixels = Face.Height < 0 ? -Face.Height : Face.Height;
  const int32_t size = pixels > 0 ? pixels : 11;
  // Five bytes at size 11 measure 30 by 13. The width counts bytes, so a UTF-8 letter of two bytes
  // counts twice.
  return {static_cast<int32_t>(caption.size()) * (6 * size / 11), 13 * size / 11};
}

THeadlessPicture::THeadlessPicture(THeadlessWindow& window, TElementEvents& events)
    : THeadlessElement(events), FWindow(window), FPicture([] {}, [this](TSize) { ++PicturesMade; }) {}

TSize THeadlessPicture::PixelSize() const {
  const auto device = [this](int32_t logical) {
    // The width and height are scaled, not the edges: 15 at a scale of 1.5 is 22.5 and gives 23.
    // Bounds turned inside out give 0.
    return std::max(static_cast<int32_t>(std::lround(logical * FWindow.Scale())), 0);
  };
  return {device(Bounds.Right - Bounds.Left), device(Bounds.Bottom - Bounds.Top)};
}

TCanvas* THeadlessPicture::Canvas() { return FPicture.Canvas(PixelSize(), FWindow.Scale()); }

void THeadlessPicture::FitPicture() { FPicture.Fit(PixelSize(), FWindow.Scale()); }

bool THeadlessPicture::TakesMouseAt(int32_t x, int32_t y) const {
  const auto inside = [x, y](const TRect& r) { return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom; };
  return inside(Bounds) && std::none_of(PassThrough.begin(), PassThrough.end(), inside);
}

// ---- the window ----

void THeadlessWindow::SetClientSize(int32_t width, int32_t height) {
  // Stored before the event, so a handler that asks for the size gets the new one.
  FSize = {width, height};
  FEvents.Resized();
}

void THeadlessWindow::Show(TColor background) {
  Background = background;
  Shown = true;
}

void THeadlessWindow::SetScale(double scale) {
  FScale = scale;
  FEvents.ScaleChanged();
}

namespace {

// An element that takes itself off its window's list when it goes.
template <typename T>
class TListed : public T {
public:
  TListed(THeadlessWindow& window, TElementEvents& events, std::vector<THeadlessElement*>& list)
      : T(window, events), FList(list) {
    FList.push_back(this);
  }
  // The cast gives the same base pointer that the constructor stored, which is what the search
  // compares.
  ~TListed() override { FList.erase(std::find(FList.begin(), FList.end(), static_cast<THeadlessElement*>(this))); }

private:
  std::vector<THeadlessElement*>& FList;
};

}  // namespace

std::unique_ptr<TPictureBackend> THeadlessWindow::NewPicture(TElementEvents& events) {
  return std::make_unique<TListed<THeadlessPicture>>(*this, events, Elements);
}

std::unique_ptr<TLabelBackend> THeadlessWindow::NewLabel(TElementEvents& events) {
  return std::make_unique<TListed<THeadlessLabel>>(*this, events, Elements);
}

// Searches from the newest element back, so where two overlap the one made later gets the event. A
// picture can let the point through to what lies under it.
THeadlessElement* THeadlessWindow::ElementAt(int32_t x, int32_t y) {
  for (auto it = Elements.rbegin(); it != Elements.rend(); ++it) {
    THeadlessElement* element = *it;
    if (const auto* picture = dynamic_cast<const THeadlessPicture*>(element)) {
      if (picture->TakesMouseAt(x, y)) return element;
    } else if (x >= element->Bounds.Left && x < element->Bounds.Right && y >= element->Bounds.Top &&
               y < element->Bounds.Bottom) {
      return element;
    }
  }
  return nullptr;
}

// A whole click on one element, which leaves an element held by PressAt as it is.
void THeadlessWindow::ClickAt(int32_t x, int32_t y) {
  THeadlessElement* element = ElementAt(x, y);
  if (element == nullptr) return;
  element->Events().MouseDown(mbLeft, x - element->Bounds.Left, y - element->Bounds.Top, false);
  element->Events().MouseUp(mbLeft, true);
}

void THeadlessWindow::PressAt(int32_t x, int32_t y) {
  FPressed = ElementAt(x, y);
  if (FPressed) FPressed->Events().MouseDown(mbLeft, x - FPressed->Bounds.Left, y - FPressed->Bounds.Top, false);
}

void THeadlessWindow::MoveTo(int32_t x, int32_t y) {
  // A pressed element keeps receiving moves wherever the pointer goes, so its coordinates may be
  // negative or beyond its size.
  THeadlessElement* element = FPressed ? FPressed : ElementAt(x, y);
  if (element) element->Events().MouseMove(x - element->Bounds.Left, y - element->Bounds.Top);
}

void THeadlessWindow::ReleaseAt(int32_t x, int32_t y) {
  // Cleared before the event, so a handler already finds nothing pressed. The flag passed on tells
  // whether the release came over the element that was pressed.
  THeadlessElement* pressed = std::exchange(FPressed, nullptr);
  if (pressed) pressed->Events().MouseUp(mbLeft, ElementAt(x, y) == pressed);
}

void THeadlessWindow::WheelAt(int32_t x, int32_t y, double notches) {
  if (THeadlessElement* element = ElementAt(x, y)) element->Events().Wheel(notches);
}

void THeadlessWindow::TouchAt(TTouchPhase phase, int32_t id, int32_t x, int32_t y) {
  // A finger stays with the element it first touched. An id that was never pressed finds null
  // here, and its event is dropped.
  THeadlessElement* element = phase == TTouchPhase::Pressed ? ElementAt(x, y) : FTouched[id];
  if (phase == TTouchPhase::Pressed) FTouched[id] = element;
  else if (phase != TTouchPhase::Moved) FTouched.erase(id);
  if (element) element->Events().Touch(phase, id, x - element->Bounds.Left, y - element->Bounds.Top);
}

// ---- the backend ----

class THeadlessClock : public TTimerClock {
public:
  THeadlessClock(THeadlessBackend& backend, std::function<void()> onTick)
      : TTimerClock(std::move(onTick)), FBackend(backend) {
    FBackend.FClocks.push_back(this);
  }
  ~THeadlessClock() override {
    auto& clocks = FBackend.FClocks;
    clocks.erase(std::find(clocks.begin(), clocks.end(), this));
  }
  void Start(uint32_t ms) override {
    FInterval = ms;
    FElapsed = 0;
  }
  // An interval of 0 is what marks a clock as stopped.
  void Stop() override { FInterval = 0; }

  // Fires once for each whole interval passed; the handler may stop or restart the clock.
  void Advance(uint32_t ms) {
    // With an interval of 100 and 30 already elapsed, advancing by 250 takes steps of 70, 100 and
    // 80: two ticks, and 80 elapsed towards the next. FInterval is read afresh each round, so a
    // handler that stops the clock ends the loop, and after a restart the time left counts towards
    // the new interval.
    while (FInterval != 0 && ms > 0) {
      const uint32_t step = std::min(ms, FInterval - FElapsed);
      ms -= step;
      FElapsed += step;
      if (FElapsed == FInterval) {
        FElapsed = 0;
        Tick();
      }
    }
  }

private:
  THeadlessBackend& FBackend;
  uint32_t FInterval = 0;
  uint32_t FElapsed = 0;
};

std::string THeadlessBackend::ProgramFile() {
  char path[PATH_MAX];
  // readlink adds no terminating zero, so the string is built from the length. A failure gives an
  // empty name.
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  return length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string();
}

std::unique_ptr<TWindowBackend> THeadlessBackend::NewWindow(TWindowEvents& events) {
  return std::make_unique<THeadlessWindow>(events);
}

std::unique_ptr<TTimerClock> THeadlessBackend::NewTimerClock(std::function<void()> onTick) {
  return std::make_unique<THeadlessClock>(*this, std::move(onTick));
}

// Each character a solid block one pixel narrower than its cell, so a test sees where text went.
TTextMask THeadlessBackend::RenderText(std::string_view text, int32_t pixels) {
  // The same proportions as THeadlessLabel::SetText; at least 2, so that each cell has both an ink
  // column and a gap.
  const int32_t cell = std::max(2, 6 * pixels / 11);
  TTextMask mask{static_cast<int32_t>(text.size()) * cell, std::max(1, 13 * pixels / 11), {}};
  mask.Ink.resize(static_cast<size_t>(mask.Width) * static_cast<size_t>(mask.Height));
  // In a cell 6 wide, columns 0 to 4 are ink and column 5 is clear.
  for (int32_t y = 0; y < mask.Height; ++y)
    for (int32_t x = 0; x < mask.Width; ++x) mask.Ink[static_cast<size_t>(y) * mask.Width + x] = x % cell != cell - 1;
  return mask;
}

void THeadlessBackend::SaveFile(const std::string& fileName, const std::vector<uint8_t>& bytes, bool waitForReader) {
  SaveFileOnLinux(fileName, bytes, waitForReader);
}

void THeadlessBackend::Advance(uint32_t ms) {
  // A handler may make or end clocks: each step works on the clocks there were.
  const std::vector<THeadlessClock*> clocks = FClocks;
  // A clock destroyed by an earlier handler is no longer in FClocks and is skipped; one made
  // meanwhile waits for the next call. Each clock runs through the whole time before the next
  // begins, so ticks of different clocks do not interleave.
  for (THeadlessClock* clock : clocks)
    if (std::find(FClocks.begin(), FClocks.end(), clock) != FClocks.end()) clock->Advance(ms);
}

std::unique_ptr<TOffscreenPicture> THeadlessBackend::NewOffscreenPicture(int32_t width, int32_t height, double ratio) {
  return NewPixelOffscreenPicture(width, height, ratio);
}

std::string THeadlessBackend::CopyToClipboard(const TBitmapPixels& picture) {
  // The text returned is the reason for a refusal, and empty means success. A refusal leaves the
  // earlier Clipboard picture in place.
  if (!ClipboardRefusal.empty()) return ClipboardRefusal;
  Clipboard = picture;
  return "";
}
