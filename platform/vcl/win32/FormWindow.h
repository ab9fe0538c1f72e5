// The window behind the form (Forms.h) on the Windows API: a top-level window whose controls have
// no windows of their own (the window paints them and hands them the mouse, as the class library
// does with its graphic controls). For this backend's own files.
// The form and its controls speak in logical pixels (96 to the inch); the window alone knows its
// DPI and turns their places into the device pixels it paints and the mouse's into theirs.
#pragma once

#include "Canvas.h"
#include "ClickTracker.h"
#include "Forms.h"
#include "ScreenScale.h"

#include <windows.h>

#include <optional>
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
// form's client coordinates in logical pixels, except in the mouse calls, which take the
// control's own, and in Paint and Contains, which are the window's device pixels.
class TFormControl::TImpl : public TObject {
public:
  explicit TImpl(TCustomForm* parent);
  ~TImpl() override;

  int32_t Left() const { return FBounds.Left; }
  int32_t Top() const { return FBounds.Top; }
  int32_t Width() const { return FBounds.Right - FBounds.Left; }
  int32_t Height() const { return FBounds.Bottom - FBounds.Top; }
  TRect BoundsRect() const { return FBounds; }
  // The control's place in the window's device pixels.
  TRect DeviceBounds() const;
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
  // The window's DPI or its face changed: a control that draws text makes its face again and
  // takes its new size.
  virtual void FacesChanged() {}
  void Pressed(TMouseButton button, int32_t x, int32_t y, bool doubleClick);
  void Released(TMouseButton button, int32_t x, int32_t y);
  virtual void MouseEnter() {}
  virtual void MouseLeave() {}
  // The pointing hand over the control, as over a link; else the arrow.
  virtual bool HandCursor() const { return false; }

  // The DPI of the form's window.
  int Dpi() const;

protected:
  // The face the form's window gives its controls, or nullptr where it has none.
  HFONT FormFont() const;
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

  // In logical pixels.
  int32_t ClientWidth() const;
  int32_t ClientHeight() const;
  void SetClientSize(int32_t width, int32_t height);
  HWND Handle() const { return FHandle; }
  int Dpi() const { return FDpi; }
  // The window's face, for the controls that have none of their own.
  void SetFont(const TFontFace& face);
  HFONT Font() const { return FFont; }

private:
  friend class TFormControl::TImpl;
  void InsertControl(TFormControl::TImpl* control);
  void RemoveControl(TFormControl::TImpl* control);
  void ControlMoved(TFormControl::TImpl* control);
  void InvalidateArea(const TRect& area);

  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);
  SIZE WindowSize(int32_t width, int32_t height, int dpi) const;
  void Paint();
  void Resized();
  // The window's DPI is now dpi and its place the one the system suggests for it.
  void DpiChanged(int dpi, const RECT& suggested);
  void MakeFaces();
  void SetTooltipFont();
  TFormControl::TImpl* ControlAt(int32_t x, int32_t y) const;
  void MouseMoved(int32_t x, int32_t y);
  void ButtonDown(TMouseButton button, int32_t x, int32_t y, bool doubleClick);
  void ButtonUp(TMouseButton button, int32_t x, int32_t y);
  void UpdateTooltip(TFormControl::TImpl* control);

  TCustomForm* FForm;
  HWND FHandle = nullptr;
  // The DPI the window was made at, then the one each WM_DPICHANGED brings.
  int FDpi = kLogicalDpi;
  std::optional<TFontFace> FFace;
  HFONT FFont = nullptr;
  HWND FTooltip = nullptr;
  HFONT FTooltipFont = nullptr;
  // Bottom to top, in the order of creation.
  std::vector<TFormControl::TImpl*> FControls;
  TFormControl::TImpl* FHover = nullptr;
  TFormControl::TImpl* FPressed = nullptr;
  bool FTrackingLeave = false;
  bool FDestroying = false;
};
