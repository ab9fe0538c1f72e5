// What the engine may see of the window and of the drawing control: narrow views, so the engine
// needs no widget and its tests can hand it small fakes.
#pragma once

#include "Colors.h"

#include <cstdint>
#include <functional>

class QObject;

// The root of the class tree: an event's Sender is a TObject.
class TObject {
public:
  virtual ~TObject() = default;
};

// An event handler that is told only who sent the event.
using TNotifyEvent = std::function<void(TObject* sender)>;

// A component owns the components created with it as owner and destroys them with itself.
using TComponent = QObject;

// The main window as the engine sees it.
class TForm {
public:
  virtual ~TForm() = default;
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
