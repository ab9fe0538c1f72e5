// The Qt widgets behind the window's pieces (Forms.h, Image.h, Label.h): the application, the
// form's window, and a child widget for each control, whose events go to the piece it stands
// for. For this backend's own files and for tests that drive the widgets.
#pragma once

#include "ClickTracker.h"
#include "Forms.h"
#include "Image.h"
#include "Label.h"
#include "QImageCanvas.h"

#include <QApplication>
#include <QFont>
#include <QImage>
#include <QRegion>
#include <QWidget>

#include <memory>
#include <optional>

class TApplicationHost::TImpl : public QApplication {
public:
  TImpl(int& argc, char** argv) : QApplication(argc, argv) {}
  // Errors that no handler caught are the application's.
  bool notify(QObject* receiver, QEvent* event) override;
};

// The toolkit's font for a face.
QFont ToQFont(const TFontFace& face);

class TCustomForm::TImpl : public QWidget {
public:
  explicit TImpl(TCustomForm* form);

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  bool focusNextPrevChild(bool next) override;

private:
  TCustomForm* FForm;
};

// A control's child widget of the form's window. Its left presses and releases go through the
// click rule, and each click to Click().
class TFormControl::TImpl : public QWidget {
public:
  explicit TImpl(TCustomForm* parent) : QWidget(parent->Impl()) {}

protected:
  // Every button press over the control, the second press of a double click too.
  virtual void ButtonDown(QMouseEvent*) {}
  virtual void Click() = 0;

  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  void Pressed(QMouseEvent* event, bool doubleClick);

  TClickTracker FClicks;
};

class TImage::TImpl : public TFormControl::TImpl {
public:
  TImpl(TImage* image, TCustomForm* parent) : TFormControl::TImpl(parent), FImage(image) {}

  // The control's size in the screen's pixels.
  QSize PixelSize() const;
  // A blank picture at the control's size in the screen's pixels, unless it has that size.
  void FitPicture();
  // The canvas has drawn: the parts it changed are to be painted.
  void PictureChanged();
  void ShowChanges();
  void UpdateMask();

  QImage FPicture;
  std::unique_ptr<TQImageCanvas> FCanvas;
  // The picture as handed out by Picture().
  TBitmap FHandedOut;
  // The picture with its transparent colour cleared, for when something other than the window's
  // background lies beneath; made again only after the picture has changed.
  QImage FKeyed;
  bool FKeyedStale = true;
  // A paint of the canvas's changes is to be asked for.
  bool FPaintAsked = false;
  QRegion FPassThrough;
  TAlign FAlign = alNone;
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

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void ButtonDown(QMouseEvent* event) override;
  void Click() override;

private:
  // Whether the picture's transparent pixels would show anything but the window's background.
  bool SeesThrough() const;
  // Puts the changed pixels (the picture's) on the screen now, if the window allows it.
  bool ShowAtOnce(const QRect& changed);

  TImage* FImage;
};

class TLabel::TImpl : public TFormControl::TImpl {
public:
  TImpl(TLabel* label, TCustomForm* parent);
  // The label is as large as its caption in its font.
  void AutoSize();

protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void Click() override;

private:
  TLabel* FLabel;
};

// The widget a piece stands for.
inline QWidget* WidgetOf(const TCustomForm& form) { return form.Impl(); }
inline QWidget* WidgetOf(const TFormControl& control) { return control.Impl(); }
