// What the engine may see of the window and of the drawing control: narrow views, so the engine
// needs no widget and its tests can hand it small fakes.
#pragma once

#include "Colors.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The root of the class tree: an event's Sender is a TObject.
class TObject {
public:
  virtual ~TObject() = default;
};

// An event handler that is told only who sent the event.
using TNotifyEvent = std::function<void(TObject* sender)>;

// The mouse button of a press.
enum class TMouseButton { mbLeft, mbRight, mbMiddle };
using enum TMouseButton;
// A button pressed over a control, at (x, y) in the control's client area.
using TMouseEvent = std::function<void(TObject* sender, TMouseButton button, int32_t x, int32_t y)>;
// A typed character, which the handler may change.
using TKeyPressEvent = std::function<void(TObject* sender, char& key)>;

// The keys that type no character and that the program handles.
enum class TKey { Left, Right, Up, Down, PageUp, PageDown, Home };
using TKeyDownEvent = std::function<void(TObject* sender, TKey key)>;

// The pointer held on a control moved by (dx, dy) logical pixels since the last report.
using TDragEvent = std::function<void(TObject* sender, double dx, double dy)>;
// The wheel turned by notches away from the user (parts of one from a trackpad).
using TWheelEvent = std::function<void(TObject* sender, double notches)>;
// A pinch: the factor by which the picture is to grow (below 1: shrink).
using TZoomEvent = std::function<void(TObject* sender, double factor)>;

// The pointer's shape over an element.
enum class TCursor { crDefault, crOpenHand, crClosedHand };
using enum TCursor;

// A face for text on the screen: Height below zero is the character height in pixels (the
// class library's convention), above zero the cell height.
struct TFontFace {
  std::string Name;
  int32_t Height = -11;
  bool Underline = false;
};

// How a control follows its window: not at all, or filling the client area.
enum class TAlign { alNone, alClient };
using enum TAlign;

// A component owns the components created with it as owner and destroys them with itself, the
// last created first; one destroyed earlier leaves its owner's list.
class TComponent {
public:
  explicit TComponent(TComponent* owner);
  virtual ~TComponent();
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  TComponent* Owner() const { return FOwner; }

private:
  template <typename T>
  friend class TComponentRef;

  TComponent* FOwner;
  std::vector<TComponent*> FComponents;
  std::shared_ptr<char> FAlive = std::make_shared<char>();
};

// A reference to a component that turns null when the component is destroyed, by whoever.
template <typename T>
class TComponentRef {
public:
  TComponentRef() = default;
  explicit TComponentRef(T* component) : FComponent(component) {
    if (component != nullptr) FAlive = component->FAlive;
  }
  T* Get() const { return FAlive.expired() ? nullptr : FComponent; }
  T* operator->() const { return Get(); }
  explicit operator bool() const { return Get() != nullptr; }

private:
  T* FComponent = nullptr;
  std::weak_ptr<char> FAlive;
};

// The main window as the engine sees it.
class TTimerClock;
// Makes the clock of a timer, which it calls back on every interval.
using TClockFactory = std::function<std::unique_ptr<TTimerClock>(std::function<void()> onTick)>;

class TForm {
public:
  virtual ~TForm() = default;
  // The clocks of the timers made for the window: the backend's unless this makes others.
  virtual TClockFactory TimerClocks() const { return {}; }
  // The window's background colour.
  virtual TColor Color() const = 0;
  // Paints the window through an off-screen buffer while on.
  virtual bool DoubleBuffered() const = 0;
  virtual void SetDoubleBuffered(bool on) = 0;
  // The window as the owner of components created with it.
  virtual TComponent* AsComponent() = 0;
};

// A control as the engine sees it: its client area, and the picture it shows.
class TControl {
public:
  virtual ~TControl() = default;
  virtual int32_t ClientWidth() const = 0;
  virtual int32_t ClientHeight() const = 0;
  // The picture the control shows takes the control's client size, so a figure sized from the
  // control fits on it. A control without a picture of its own does nothing.
  virtual void FitPicture() {}
};
