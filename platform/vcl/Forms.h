// The window program's application and its main window, with the controls on it: written once
// for every platform over the backend's window and elements (Backend.h). Every handler runs
// guarded: an error it raises is shown in a message box and the program goes on.
#pragma once

#include "Application.h"
#include "Backend.h"
#include "Canvas.h"
#include "ClickTracker.h"
#include "Colors.h"
#include "Controls.h"

#include <memory>
#include <string>
#include <vector>

class TApplicationHost {
public:
  // Starts the platform's application; errors that no handler caught are shown in a message box
  // and the program goes on.
  TApplicationHost(int& argc, char** argv);
  ~TApplicationHost();
  TApplicationHost(const TApplicationHost&) = delete;
  TApplicationHost& operator=(const TApplicationHost&) = delete;
  // The program's name, which titles its message boxes (and not the windows, whose titles are
  // their captions alone).
  void SetTitle(const std::string& title);
};

class TCustomForm;

// A control on a form: the form owns it and destroys it with itself, the last created first,
// before the form's window goes. One destroyed earlier leaves the form's list. Its place is in
// the form's client coordinates; a click is a left press and release over it (ClickTracker.h).
class TFormControl : public TObject, protected TElementEvents {
public:
  ~TFormControl() override;
  TCustomForm* Parent() const { return FParent; }

  TRect BoundsRect() const { return FBounds; }
  void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height);
  int32_t Left() const { return FBounds.Left; }
  int32_t Top() const { return FBounds.Top; }
  int32_t Width() const { return FBounds.Right - FBounds.Left; }
  int32_t Height() const { return FBounds.Bottom - FBounds.Top; }
  void SetLeft(int32_t left) { SetBounds(left, Top(), Width(), Height()); }
  void SetTop(int32_t top) { SetBounds(Left(), top, Width(), Height()); }
  TAlign Align() const { return FAlign; }

  // The backend's element of the control, for the backend's own tests.
  TElementBackend* Element() const { return FElement; }

protected:
  // The control's kind makes its element and hands it over once made.
  explicit TFormControl(TCustomForm* parent);
  void SetElement(TElementBackend* element) { FElement = element; }
  void SetAlignment(TAlign align);

  // What each kind of control makes of its events.
  virtual void ButtonDown(TMouseButton, int32_t, int32_t) {}
  virtual void Click() {}
  virtual void Entered() {}
  virtual void Exited() {}
  // The window's scale changed: a control that shows text measures it again.
  virtual void ScaleChanged() {}
  // A press held on the control moved beyond the click distance (ClickTracker.h), and each motion
  // after that until its release; then DragEnded.
  virtual void Dragged(TMotion) {}
  virtual void DragEnded() {}
  virtual void Wheeled(double /*notches*/) {}
  virtual void Pinched(double /*factor*/) {}
  virtual void Touched(TTouchPhase, int32_t /*id*/, int32_t /*x*/, int32_t /*y*/) {}

private:
  friend class TCustomForm;
  void MouseDown(TMouseButton button, int32_t x, int32_t y, bool doubleClick) final;
  void MouseUp(TMouseButton button, bool overElement) final;
  void Clicked() final;
  void MouseEnter() final;
  void MouseLeave() final;
  void MouseMove(int32_t x, int32_t y) final;
  void Wheel(double notches) final;
  void Pinch(double factor) final;
  void Touch(TTouchPhase phase, int32_t id, int32_t x, int32_t y) final;

  TCustomForm* FParent;
  TElementBackend* FElement = nullptr;
  TRect FBounds;
  TAlign FAlign = alNone;
  TClickTracker FClicks;
};

// A main window: built whole by its constructor; FormCreate then runs once, when the program's
// reference to the window is already set. It paints itself in Color() and then its controls, the
// first created lowest; it takes every typed character (Tab too) to OnKeyPress, the keys that
// type nothing to OnKeyDown, and calls
// OnResize after each change of its size, once the controls that fill it have followed.
class TCustomForm : public TObject, public TComponent, private TWindowEvents {
public:
  TCustomForm();
  ~TCustomForm() override;
  virtual void FormCreate() {}
  virtual TColor Color() const { return clBtnFace; }

  void SetCaption(const std::string& caption);
  // The face of the window's own text.
  void SetFormFont(const TFontFace& font);
  void SetClientSize(int32_t width, int32_t height);
  int32_t ClientWidth() const { return FWindow->ClientSize().Width; }
  int32_t ClientHeight() const { return FWindow->ClientSize().Height; }
  void Show();

  TKeyPressEvent OnKeyPress;
  TKeyDownEvent OnKeyDown;
  TNotifyEvent OnResize;

  // The backend's window, for the controls and the backend's own tests.
  TWindowBackend& Window() const { return *FWindow; }

private:
  friend class TFormControl;
  void KeyTyped(char key) override;
  void KeyDown(TKey key) override;
  void Resized() override;
  void ScaleChanged() override;

  // Bottom to top, in the order of creation.
  std::vector<TFormControl*> FControls;
  std::unique_ptr<TWindowBackend> FWindow;
};
