// The window program's application on the Windows API: the main window, a top-level window whose
// controls have no windows of their own (the window paints them and hands them the mouse, as the
// class library does with its graphic controls), its creation and the message loop. Every
// handler runs guarded: an error it raises is shown in a message box and the program goes on.
#pragma once

#include "Application.h"
#include "Canvas.h"
#include "Colors.h"
#include "Controls.h"

#include <windows.h>

#include <string>
#include <vector>

class TCustomForm;

class TApplicationHost {
public:
  // Errors that no handler caught are shown in a message box and the program goes on.
  TApplicationHost(int& argc, char** argv);
  ~TApplicationHost();
  TApplicationHost(const TApplicationHost&) = delete;
  TApplicationHost& operator=(const TApplicationHost&) = delete;
  // The program's name, which titles its message boxes.
  void SetTitle(const std::string& title);

private:
  bool FComReady = false;
};

// A control without a window: its form owns it, paints it and hands it the mouse. Coordinates
// are the form's client coordinates, except in the mouse calls, which take the control's own.
class TGraphicControl : public TObject {
public:
  explicit TGraphicControl(TCustomForm* parent);
  ~TGraphicControl() override;
  TGraphicControl(const TGraphicControl&) = delete;
  TGraphicControl& operator=(const TGraphicControl&) = delete;

  int32_t Left() const { return FBounds.Left; }
  int32_t Top() const { return FBounds.Top; }
  int32_t Width() const { return FBounds.Right - FBounds.Left; }
  int32_t Height() const { return FBounds.Bottom - FBounds.Top; }
  TRect BoundsRect() const { return FBounds; }
  void SetLeft(int32_t left) { SetBounds(left, Top(), Width(), Height()); }
  void SetTop(int32_t top) { SetBounds(Left(), top, Width(), Height()); }
  void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height);
  // With alClient the control fills its form's client area, before the form's OnResize.
  void SetAlign(TAlign align);
  TAlign Align() const { return FAlign; }
  // The control's hint, shown as its tooltip.
  void SetHint(const std::string& hint);
  const std::string& Hint() const { return FHint; }
  // Has the form paint the control's area again.
  void Invalidate();

  // From the form. Paint draws on the form's client area.
  virtual void Paint(HDC dc) = 0;
  // Whether the mouse at (x, y) of the form's client area belongs to this control.
  virtual bool Contains(int32_t x, int32_t y) const;
  virtual void MouseDown(TMouseButton, int32_t, int32_t, bool /*doubleClick*/) {}
  virtual void MouseUp(TMouseButton, int32_t, int32_t) {}
  virtual void MouseEnter() {}
  virtual void MouseLeave() {}
  // The pointing hand over the control, as over a link; else the arrow.
  virtual bool HandCursor() const { return false; }

protected:
  TCustomForm* Parent() const { return FParent; }

private:
  TCustomForm* FParent;
  TRect FBounds;
  TAlign FAlign = alNone;
  std::string FHint;
};

// A main window: built whole by its constructor; FormCreate then runs once, when the program's
// reference to the window is already set. It paints itself in Color() and then its controls,
// the first created lowest, through an off-screen buffer; it takes every typed character (Tab
// too) to OnKeyPress, and calls OnResize after each change of its size.
class TCustomForm : public TObject, public TComponent {
public:
  TCustomForm();
  ~TCustomForm() override;
  virtual void FormCreate() {}
  virtual TColor Color() const { return clBtnFace; }

  void SetCaption(const std::string& caption);
  // The window draws no text of its own; its controls carry their faces.
  void SetFormFont(const TFontFace&) {}
  void SetClientSize(int32_t width, int32_t height);
  int32_t ClientWidth() const;
  int32_t ClientHeight() const;
  HWND Handle() const { return FHandle; }
  void Show();

  TKeyPressEvent OnKeyPress;
  TNotifyEvent OnResize;

private:
  friend class TGraphicControl;
  void InsertControl(TGraphicControl* control);
  void RemoveControl(TGraphicControl* control);
  void ControlMoved(TGraphicControl* control);
  void InvalidateArea(const TRect& area);

  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);
  void Paint();
  void Resized();
  TGraphicControl* ControlAt(int32_t x, int32_t y) const;
  void MouseMoved(int32_t x, int32_t y);
  void ButtonDown(TMouseButton button, int32_t x, int32_t y, bool doubleClick);
  void ButtonUp(TMouseButton button, int32_t x, int32_t y);
  void UpdateTooltip(TGraphicControl* control);

  HWND FHandle = nullptr;
  HWND FTooltip = nullptr;
  // Bottom to top, in the order of creation.
  std::vector<TGraphicControl*> FControls;
  TGraphicControl* FHover = nullptr;
  TGraphicControl* FPressed = nullptr;
  bool FTrackingLeave = false;
  bool FDestroying = false;
};
