// The window program's application and its main window, declared once for every backend; each
// backend's Forms.cpp (qt/ on Linux, win32/ on Windows) makes them of its own windows. Every
// handler runs guarded: an error it raises is shown in a message box and the program goes on.
#pragma once

#include "Application.h"
#include "Canvas.h"
#include "Colors.h"
#include "Controls.h"

#include <memory>
#include <string>
#include <vector>

class TApplicationHost {
public:
  // Errors that no handler caught are shown in a message box and the program goes on.
  TApplicationHost(int& argc, char** argv);
  ~TApplicationHost();
  // The program's name, which titles its message boxes (and not the windows, whose titles are
  // their captions alone).
  void SetTitle(const std::string& title);

  class TImpl;

private:
  std::unique_ptr<TImpl> FImpl;
};

class TCustomForm;

// A control on a form: the form owns it and destroys it with itself, the last created first,
// before the form's window goes. One destroyed earlier leaves the form's list. Its place is in
// the form's client coordinates.
class TFormControl : public TObject {
public:
  // What the backend makes of every control: its place on the form, its painting and its mouse,
  // which keeps the click rule (ClickTracker.h). Each kind of control extends it.
  class TImpl;

  ~TFormControl() override;
  TCustomForm* Parent() const { return FParent; }

  TRect BoundsRect() const;
  void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height);
  int32_t Left() const { return BoundsRect().Left; }
  int32_t Top() const { return BoundsRect().Top; }
  int32_t Width() const { return BoundsRect().Right - BoundsRect().Left; }
  int32_t Height() const { return BoundsRect().Bottom - BoundsRect().Top; }
  void SetLeft(int32_t left) { SetBounds(left, Top(), Width(), Height()); }
  void SetTop(int32_t top) { SetBounds(Left(), top, Width(), Height()); }

  // The backend's piece of the control.
  TImpl* Impl() const { return FImpl.get(); }

protected:
  // The control takes the piece its backend made for it.
  TFormControl(TCustomForm* parent, std::unique_ptr<TImpl> impl);

private:
  TCustomForm* FParent;
  std::unique_ptr<TImpl> FImpl;
};

// A main window: built whole by its constructor; FormCreate then runs once, when the program's
// reference to the window is already set. It paints itself in Color() and then its controls, the
// first created lowest; it takes every typed character (Tab too) to OnKeyPress, and calls
// OnResize after each change of its size.
class TCustomForm : public TObject, public TComponent {
public:
  TCustomForm();
  ~TCustomForm() override;
  virtual void FormCreate() {}
  virtual TColor Color() const { return clBtnFace; }

  void SetCaption(const std::string& caption);
  // The face of the window's own text.
  void SetFormFont(const TFontFace& font);
  void SetClientSize(int32_t width, int32_t height);
  int32_t ClientWidth() const;
  int32_t ClientHeight() const;
  void Show();

  TKeyPressEvent OnKeyPress;
  TNotifyEvent OnResize;

  // The backend's window, for the backend's controls.
  class TImpl;
  TImpl* Impl() const { return FImpl.get(); }

private:
  friend class TFormControl;
  void DestroyControls();
  void AdoptControl(TFormControl* control);
  void ForgetControl(TFormControl* control);

  std::unique_ptr<TImpl> FImpl;
  // Bottom to top, in the order of creation.
  std::vector<TFormControl*> FControls;
};
