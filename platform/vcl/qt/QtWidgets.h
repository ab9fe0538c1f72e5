// The Linux backend (Backend.h) over Qt Widgets: the window is a top-level widget and each element
// a child widget of it, whose events go to the control it stands for; the toolkit stacks them,
// hands them the mouse, shows tooltips and scales them. For this backend's own files and for
// tests that drive the widgets.
// Leaves out: nothing of the interface; the drawing element alone does more (QtPicture.cpp).
#pragma once

#include "Backend.h"
#include "Forms.h"
#include "PixelPicture.h"

#include <QFont>
#include <QImage>
#include <QRegion>
#include <QRgb>
#include <QWidget>

#include <optional>
#include <string>

class QTouchEvent;

// A class-library colour as Qt's: system colours resolved from the scheme, fully opaque.
QRgb ToQRgb(TColor color);
// The toolkit's font for a face, with a plain sans face where it is not installed.
QFont ToQFont(const TFontFace& face);

class TQtWindow : public QWidget, public TWindowBackend {
public:
  explicit TQtWindow(TWindowEvents& events);

  void SetCaption(const std::string& caption) override { setWindowTitle(QString::fromStdString(caption)); }
  void SetFont(const TFontFace& face) override { setFont(ToQFont(face)); }
  void SetClientSize(int32_t width, int32_t height) override { resize(width, height); }
  TSize ClientSize() const override { return {width(), height()}; }
  void Show(TColor background) override;
  std::unique_ptr<TPictureBackend> NewPicture(TElementEvents& events) override;
  std::unique_ptr<TLabelBackend> NewLabel(TElementEvents& events) override;

  TColor Background() const { return FBackground; }

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  bool focusNextPrevChild(bool next) override;

private:
  TWindowEvents& FEvents;
  TColor FBackground = clBtnFace;
};

// An element's child widget: every press over it, and the release of one, go to its control.
class TQtElement : public QWidget {
public:
  TQtElement(QWidget* window, TElementEvents& events) : QWidget(window), FEvents(events) {}

protected:
  bool event(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override { Pressed(event, false); }
  void mouseDoubleClickEvent(QMouseEvent* event) override { Pressed(event, true); }
  void mouseReleaseEvent(QMouseEvent* event) override;
  // Without mouse tracking the toolkit sends moves only while a button pressed here is held, and
  // sends them here wherever the mouse goes.
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

  TElementEvents& FEvents;

private:
  void Pressed(QMouseEvent* event, bool doubleClick);
  // A left press whose release never came (a modal box took it) ends as a release elsewhere once
  // the toolkit says the button is up, so no drag outlives the button.
  void EndLostRelease(Qt::MouseButtons held);

  bool FLeftHeld = false;
};

class TQtLabel : public TQtElement, public TLabelBackend {
public:
  TQtLabel(QWidget* window, TElementEvents& events);

  void SetBounds(const TRect& r) override { setGeometry(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top); }
  void SetHint(const std::string& hint) override { setToolTip(QString::fromStdString(hint)); }
  TSize SetText(const std::string& caption, const TFontFace* face, TColor color) override;
  void SetTextColor(TColor color) override;

protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent*) override { FEvents.MouseEnter(); }
  void leaveEvent(QEvent*) override { FEvents.MouseLeave(); }

private:
  QString FCaption;
  TColor FColor = clWindowText;
};

// The drawing element: our own pixels (a 32-bit QImage) at the screen's pixels, copied one to one
// to the screen when painted. It takes a touch screen's touches itself, so the toolkit makes no
// mouse events of them.
class TQtPicture : public TQtElement, public TPictureBackend {
public:
  TQtPicture(TQtWindow* window, TElementEvents& events);

  void SetBounds(const TRect& r) override { setGeometry(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top); }
  TSize PixelSize() const override;
  TCanvas* Canvas() override;
  void FitPicture() override;
  void CopyPicture(TBitmap& bitmap) override { FPicture.CopyTo(bitmap); }
  void SetPassThrough(const std::vector<TRect>& areas) override;
  void SetCursor(TCursor cursor) override;

  // The canvas has drawn: the parts it changed are to be painted.
  void PictureChanged();
  void ShowChanges();

protected:
  // Touches on a touch screen, and a trackpad's pinch, besides the mouse events of every element.
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  // Reports each finger of a touch screen's event; whether the event was one.
  bool Touched(QTouchEvent* event);
  void UpdateMask();
  // Marks the element opaque to the toolkit while the picture hides all beneath it; whether it
  // does not.
  bool UpdateOpaque();
  // Whether the picture's transparent pixels would show anything but the window's background.
  bool SeesThrough() const;
  // Puts the changed pixels (the picture's) on the screen now, if the window allows it.
  bool ShowAtOnce(const QRect& changed);

  TQtWindow* FWindow;
  TPixelPicture FPicture;
  // The picture with its transparent colour cleared, for when something other than the window's
  // background lies beneath; made again only after the picture has changed.
  QImage FKeyed;
  bool FKeyedStale = true;
  // A paint of the canvas's changes is to be asked for.
  bool FPaintAsked = false;
  QRegion FPassThrough;
  // The window's buffer as last written by ShowAtOnce: its size, and whether the X server reads it
  // from memory shared with it.
  struct TBufferKey {
    QSize Size;
    qreal Ratio = 0;
    bool operator==(const TBufferKey&) const = default;
  };
  TBufferKey FBufferKey;
  const void* FBufferBits = nullptr;
  std::optional<bool> FBufferShared;
};

// The widget a window or control stands for (tests drive it).
inline QWidget* WidgetOf(const TCustomForm& form) { return dynamic_cast<QWidget*>(&form.Window()); }
inline QWidget* WidgetOf(const TFormControl& control) { return dynamic_cast<QWidget*>(control.Element()); }
