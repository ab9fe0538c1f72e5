// The window behind the form (Forms.h) on the Windows API: a top-level window whose controls have
// no windows of their own (the window paints them and hands them the mouse, as the class library
// does with its graphic controls). For this backend's own files.
#pragma once

#include "Canvas.h"
#include "ClickTracker.h"
#include "Forms.h"

#include <windows.h>

#include <string>
#include <vector>

class TApplicationHost::TImpl {
public:
  TImpl();
  ~TImpl();
  TImpl(const TImpl&) = delete;
  TImpl& operator=(const TImpl&) = delete;

private:
  bool FComReady = false;
};

// A control without a window: its form's window paints it and hands it the mouse, whose left
// presses and releases go through the click rule, each click to Click(). Coordinates are the
// form's client coordinates, except in the mouse calls, which take the control's own.
class TFormControl::TImpl : public TObject {
public:
  explicit TImpl(TCustomForm* parent);
  ~TImpl() override;

  int32_t Left() const { return FBounds.Left; }
  int32_t Top() const { return FBounds.Top; }
  int32_t Width() const { return FBounds.Right - FBounds.Left; }
  int32_t Height() const { return FBounds.Bottom - FBounds.Top; }
  TRect BoundsRect() const { return FBounds; }
  void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height);
  // With alClient the control fills its form's client area, before the form's OnResize.
  void SetAlign(TAlign align);
  TAlign Align() const { return FAlign; }
  // The control's hint, shown as its tooltip.
  void SetHint(const std::string& hint);
  const std::string& Hint() const { return FHint; }
  // Has the form paint the control's area again.
  void Invalidate();

  // From the form's window. Paint draws on the form's client area.
  virtual void Paint(HDC dc) = 0;
  // Whether the mouse at (x, y) of the form's client area belongs to this control.
  virtual bool Contains(int32_t x, int32_t y) const;
  void Pressed(TMouseButton button, int32_t x, int32_t y, bool doubleClick);
  void Released(TMouseButton button, int32_t x, int32_t y);
  virtual void MouseEnter() {}
  virtual void MouseLeave() {}
  // The pointing hand over the control, as over a link; else the arrow.
  virtual bool HandCursor() const { return false; }

protected:
  // Every button press over the control, the second press of a double click too.
  virtual void MouseDown(TMouseButton, int32_t, int32_t) {}
  virtual void Click() {}

private:
  TCustomForm::TImpl* FParent;
  TRect FBounds;
  TAlign FAlign = alNone;
  std::string FHint;
  TClickTracker FClicks;
};

// The form's window: it paints the form in its colour and then its controls, the first created
// lowest, through an off-screen buffer, and takes the keyboard and the mouse to them.
class TCustomForm::TImpl {
public:
  explicit TImpl(TCustomForm* form);
  ~TImpl();
  TImpl(const TImpl&) = delete;
  TImpl& operator=(const TImpl&) = delete;

  int32_t ClientWidth() const;
  int32_t ClientHeight() const;
  HWND Handle() const { return FHandle; }

private:
  friend class TFormControl::TImpl;
  void InsertControl(TFormControl::TImpl* control);
  void RemoveControl(TFormControl::TImpl* control);
  void ControlMoved(TFormControl::TImpl* control);
  void InvalidateArea(const TRect& area);

  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);
  void Paint();
  void Resized();
  TFormControl::TImpl* ControlAt(int32_t x, int32_t y) const;
  void MouseMoved(int32_t x, int32_t y);
  void ButtonDown(TMouseButton button, int32_t x, int32_t y, bool doubleClick);
  void ButtonUp(TMouseButton button, int32_t x, int32_t y);
  void UpdateTooltip(TFormControl::TImpl* control);

  TCustomForm* FForm;
  HWND FHandle = nullptr;
  HWND FTooltip = nullptr;
  // Bottom to top, in the order of creation.
  std::vector<TFormControl::TImpl*> FControls;
  TFormControl::TImpl* FHover = nullptr;
  TFormControl::TImpl* FPressed = nullptr;
  bool FTrackingLeave = false;
  bool FDestroying = false;
};
