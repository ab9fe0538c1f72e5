// The main window: the drawing surface with the spinning cube over five link labels at its foot.
// It creates the engine, routes typed characters, clicks, drags, the wheel and the view keys to it,
// shows the help message, and runs the "*" snapshot, the recording (Ctrl+R, Escape) and the copy
// (Ctrl+C); the engine's timer does the rest.
#pragma once

#include "DrawTetra.h"
#include "Forms.h"
#include "Image.h"
#include "Label.h"
#include "RecordingJob.h"
#include "Timer.h"

#include <memory>
#include <string>

class TfmWhirlix : public TCustomForm, public TForm {
public:
  TfmWhirlix();
  ~TfmWhirlix() override;

  void FormCreate() override;
  void FormResize();
  void FormKeyPress(char& key);
  void FormKeyDown(TKey key);
  void TetraBoxClick(TObject* sender);
  void TetraBoxDrag(double dx, double dy);
  void TetraBoxMouseDown(TObject* sender, TMouseButton button, int32_t x, int32_t y);
  void Label3Click(TObject* sender);
  void Label4MouseEnter(TObject* sender);
  void Label4MouseLeave(TObject* sender);
  void MakeGifSnapshot();
  // Ctrl+R: records the figure spinning on from the picture shown into "whirlix.gif", in the
  // background, the caption showing how far it is; a second one while it runs does nothing.
  void StartRecording();
  // Escape: the recording stops and writes nothing.
  void CancelRecording();
  bool Recording() const { return FRecording != nullptr; }
  // Ctrl+C: the drawing as shown (without the links) onto the clipboard.
  void CopyPicture();
  // Opens the window in the state the text names: "" when it does, else why the text is none
  // (the caller says it), and nothing changes.
  std::string OpenState(const std::string& text);
  // Shows the message in a box once the window is on the screen (a box before the window would
  // stand alone, with nothing to say what it belongs to).
  void ShowMessageWhenShown(const std::string& message);

  // As the engine sees the window.
  TColor Color() const override { return clBtnFace; }
  bool DoubleBuffered() const override { return FDoubleBuffered; }
  void SetDoubleBuffered(bool on) override { FDoubleBuffered = on; }
  TComponent* AsComponent() override { return this; }

  TLabel* Label4;
  TLabel* Label3;
  TLabel* Label2;
  TLabel* Label1;
  TLabel* Label5;
  TImage* TetraBox;

  // The engine, created by FormCreate.
  TTetra* Engine() const { return Tetra.get(); }

  // The help that a right button press over the drawing shows.
  static const std::string kHelpText;

private:
  // Released with the window, before the window's components: its timer is released once, and no
  // tick can reach an engine that is gone.
  std::unique_ptr<TTetra> Tetra;
  bool FDoubleBuffered = false;
  // The recording under way, and the timer that watches it.
  void WatchRecording();
  std::unique_ptr<TRecordingJob> FRecording;
  TTimer* FRecordingWatch = nullptr;
  TTimer* FMessageLater = nullptr;
  int32_t FShownPercent = -1;
};

// The program's main window.
extern TfmWhirlix* fmWhirlix;
