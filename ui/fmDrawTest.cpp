// The main window's layout and handlers.
#include "fmDrawTest.h"

#include "Application.h"
#include "Checked.h"
#include "Clipbrd.h"
#include "Dialogs.h"
#include "ShellOpen.h"
#include "Snapshot.h"

#include "FigureState.h"
#include "MemoryStream.h"

#include <exception>


TfmWhirlix* fmWhirlix = nullptr;

const std::string TfmWhirlix::kHelpText =
    "*-make gif\r\n"
    "C-colors\r\n"
    "space-pause\r\n"
    "click-pause\r\n"
    "0 clear\r\n"
    "R+ r-\r\n"
    "G+ g-\r\n"
    "B+ b-\r\n"
    "W+ w-\r\n"
    "X +/-\r\n"
    "Y +/-\r\n"
    "Z +/-\r\n"
    "drag-turn\r\n"
    "arrows-turn 5 degrees\r\n"
    "wheel PgUp PgDn-zoom\r\n"
    "Home-view back\r\n"
    "tap-pause  hold-help\r\n"
    "finger-turn  pinch-zoom\r\n"
    "Ctrl+R-record whirlix.gif (page: Alt+R)\r\n"
    "Esc-stop recording\r\n"
    "Ctrl+C-copy picture\r\n";

namespace {

constexpr int32_t kClientWidth = 403;
constexpr int32_t kClientHeight = 403;

const char* const kCaption = "Whirlix - a pair of holons making a cube - whirlix@example.org";
const char* const kRecordingFile = "whirlix.gif";
// Typed characters of the keys with Ctrl (as the systems type them) and of Escape.
constexpr char kCtrlC = '\x03';
constexpr char kCtrlR = '\x12';
constexpr char kEscape = '\x1b';
// How often the window looks at a recording under way.
constexpr uint32_t kRecordingWatchMs = 100;

// The window's face: 8 point at 96 pixels per inch.
const TFontFace kWindowFont{"MS Shell Dlg 2", -11, false};
const TFontFace kLinkFont{"MS Shell Dlg 2", -11, true};

// A page shipped with the program, in docs/ beside it, as a file address.
std::string ShippedPage(const char* name) {
  const std::string program = Application().ExeName();
  return FileAddress(program.substr(0, program.find_last_of("/\\") + 1) + "docs/" + name);
}

}  // namespace

TfmWhirlix::TfmWhirlix() {
  SetCaption(kCaption);
  SetFormFont(kWindowFont);
  SetClientSize(kClientWidth, kClientHeight);

  // FormResize places them.
  const auto makeLabel = [&](const char* caption, const std::string& hint) {
    TLabel* label = new TLabel(this);
    label->SetLabelFont(kLinkFont);
    label->SetCaption(caption);
    label->SetFontColor(clHighlight);
    label->SetHint(hint);
    label->OnClick = [this](TObject* s) { Label3Click(s); };
    label->OnMouseEnter = [this](TObject* s) { Label4MouseEnter(s); };
    label->OnMouseLeave = [this](TObject* s) { Label4MouseLeave(s); };
    return label;
  };
  // Created bottom to top: the drawing surface, last, lies over the labels.
  Label4 = makeLabel("Whirlix", ShippedPage("whirlix.html"));
  Label3 = makeLabel("Unisphor", ShippedPage("unisphor.html"));
  Label2 = makeLabel("Color-Mix Lab", "https://en.wikipedia.org/wiki/Color_mixing");
  Label1 = makeLabel("HSV-Lab", "https://en.wikipedia.org/wiki/HSL_and_HSV");
  Label5 = makeLabel("Spectrum", "https://en.wikipedia.org/wiki/Visible_spectrum");

  TetraBox = new TImage(this);
  TetraBox->SetBounds(0, 0, kClientWidth, kClientHeight);
  TetraBox->SetAlign(alClient);
  TetraBox->OnClick = [this](TObject* s) { TetraBoxClick(s); };
  TetraBox->OnMouseDown = [this](TObject* s, TMouseButton b, int32_t x, int32_t y) { TetraBoxMouseDown(s, b, x, y); };
  TetraBox->SetOnDrag([this](TObject*, double dx, double dy) { TetraBoxDrag(dx, dy); });
  TetraBox->OnWheel = [this](TObject*, double notches) {
    if (Tetra) Tetra->ZoomSteps(notches);
  };
  TetraBox->OnPinch = [this](TObject*, double factor) {
    if (Tetra) Tetra->ZoomBy(factor);
  };
  OnKeyPress = [this](TObject*, char& key) { FormKeyPress(key); };
  OnKeyDown = [this](TObject*, TKey key) { FormKeyDown(key); };
  OnResize = [this](TObject*) { FormResize(); };
  FormResize();
}

TfmWhirlix::~TfmWhirlix() = default;

void TfmWhirlix::FormCreate() {
  Tetra = std::make_unique<TTetra>(this, TetraBox, TetraBox->Canvas(), kSizeDivisor, 0.0L, 0.0L);
}

// One row at the foot of the client area: three labels from the left, two from the right.
void TfmWhirlix::FormResize() {
  const int32_t top = CheckedSub32(CheckedSub32(ClientHeight(), Label1->Height()), 4);
  for (TLabel* label : {Label1, Label2, Label3, Label4, Label5}) label->SetTop(top);
  Label1->SetLeft(8);
  Label2->SetLeft(CheckedAdd32(CheckedAdd32(Label1->Left(), Label1->Left()), Label1->Width()));
  Label5->SetLeft(CheckedAdd32(CheckedAdd32(Label1->Left(), Label2->Left()), Label2->Width()));
  Label4->SetLeft(CheckedSub32(CheckedSub32(ClientWidth(), 8), Label4->Width()));
  Label3->SetLeft(CheckedSub32(CheckedSub32(Label4->Left(), 8), Label3->Width()));
  // The labels take the mouse over their own areas; the drawing takes it everywhere else.
  std::vector<TRect> labels;
  for (TLabel* label : {Label1, Label2, Label3, Label4, Label5}) labels.push_back(label->BoundsRect());
  TetraBox->SetPassThrough(labels);
  // Running, the next frame has the new size; paused, the picture follows at once.
  if (Tetra && Tetra->Paused()) Tetra->Redraw();
}

void TfmWhirlix::FormKeyPress(char& key) {
  switch (key) {
    case '*': MakeGifSnapshot(); break;
    case kCtrlR: StartRecording(); break;
    case kEscape: CancelRecording(); break;
    case kCtrlC: CopyPicture(); break;
    default: Tetra->KeyCommand(key);
  }
}

// The keys that type nothing turn and zoom the view; they never reach the engine's commands.
void TfmWhirlix::FormKeyDown(TKey key) {
  switch (key) {
    case TKey::Left: Tetra->TurnView(-kViewKeyStep, 0); break;
    case TKey::Right: Tetra->TurnView(kViewKeyStep, 0); break;
    case TKey::Up: Tetra->TurnView(0, -kViewKeyStep); break;
    case TKey::Down: Tetra->TurnView(0, kViewKeyStep); break;
    case TKey::PageUp: Tetra->ZoomSteps(1); break;
    case TKey::PageDown: Tetra->ZoomSteps(-1); break;
    case TKey::Home: Tetra->ResetView(); break;
  }
}

void TfmWhirlix::TetraBoxClick(TObject*) { Tetra->KeyCommand(' '); }

// The motion comes in the window's logical pixels; the figure is drawn in the screen's.
void TfmWhirlix::TetraBoxDrag(double dx, double dy) {
  if (!Tetra) return;
  const double scale = TetraBox->Width() > 0 ? static_cast<double>(TetraBox->ClientWidth()) / TetraBox->Width() : 1.0;
  Tetra->DragView(dx * scale, dy * scale);
}

void TfmWhirlix::TetraBoxMouseDown(TObject*, TMouseButton button, int32_t, int32_t) {
  if (button == mbRight) ShowMessage(kHelpText);
}

void TfmWhirlix::Label3Click(TObject* sender) {
  if (auto* label = dynamic_cast<TLabel*>(sender)) OpenURL(label->Hint());
}

void TfmWhirlix::Label4MouseEnter(TObject* sender) {
  if (auto* label = dynamic_cast<TLabel*>(sender)) label->SetFontColor(clHotLight);
}

void TfmWhirlix::Label4MouseLeave(TObject* sender) {
  if (auto* label = dynamic_cast<TLabel*>(sender)) label->SetFontColor(clHighlight);
}

// The picture as it stands, as "test.gif" in the current folder. A failed snapshot leaves an
// earlier file as it was and says why.
void TfmWhirlix::MakeGifSnapshot() {
  const std::string failure = WriteGifSnapshot(TetraBox->Picture(), "test.gif");
  if (!failure.empty()) ShowMessage(failure);
}

void TfmWhirlix::StartRecording() {
  if (FRecording || !Tetra) return;
  // The picture shown is drawn again as things stand (a command typed since the last frame shows
  // now), so the recording's first picture is the one on the screen.
  Tetra->Redraw();
  TRecordingRequest request;
  request.Start = Tetra->State();
  request.Width = TetraBox->ClientWidth();
  request.Height = TetraBox->ClientHeight();
  request.Ratio = TetraBox->Height() > 0 ? static_cast<double>(TetraBox->ClientHeight()) / TetraBox->Height() : 1.0;
  if (request.Width < 1 || request.Height < 1) return;  // nothing shown, nothing to record
  FRecording = StartRecordingJob(request);
  if (!FRecordingWatch) {
    FRecordingWatch = new TTimer(this);
    FRecordingWatch->SetInterval(kRecordingWatchMs);
    FRecordingWatch->SetOnTimer([this](TObject*) { WatchRecording(); });
  }
  FShownPercent = -1;
  FRecordingWatch->SetEnabled(true);
  WatchRecording();
}

void TfmWhirlix::CancelRecording() {
  if (FRecording) FRecording->Cancel();
}

// Shows how far the recording is; once it has finished, writes its GIF or says why not.
void TfmWhirlix::WatchRecording() {
  if (!FRecording) return;
  if (!FRecording->Finished()) {
    const int32_t percent = FRecording->Percent();
    if (percent != FShownPercent) {
      FShownPercent = percent;
      SetCaption("Recording " + std::string(kRecordingFile) + ": " + std::to_string(percent) +
                 "% (Esc stops) - " + kCaption);
    }
    return;
  }
  FRecordingWatch->SetEnabled(false);
  const std::unique_ptr<TRecordingJob> done = std::move(FRecording);
  std::string failure = done->Failure();
  if (failure.empty()) {
    const std::vector<uint8_t> gif = done->TakeGif();
    try {
      TMemoryStream stream;
      stream.Write(gif.data(), static_cast<int32_t>(gif.size()));
      stream.SaveToFile(kRecordingFile);
    } catch (const std::exception& e) {
      failure = e.what();
    }
  }
  // The caption is the window's own again once the file is there (or will not be).
  SetCaption(kCaption);
  if (failure == kRecordingCancelled) return;  // as asked: nothing written
  if (!failure.empty())
    ShowMessage("The recording failed: " + failure + ".\n\"" + kRecordingFile + "\" was not changed.");
}

void TfmWhirlix::CopyPicture() {
  const std::string failure = Clipboard().Assign(TetraBox->Picture());
  if (!failure.empty()) ShowMessage("The picture was not copied: " + failure + ".");
}

std::string TfmWhirlix::OpenState(const std::string& text) {
  if (!Tetra) return "the figure is not there yet";
  const TParsedFigureState parsed = ParseFigureState(text);
  if (!parsed.State) return parsed.Error;
  Tetra->SetState(*parsed.State);
  return "";
}

void TfmWhirlix::ShowMessageWhenShown(const std::string& message) {
  if (!FMessageLater) {
    FMessageLater = new TTimer(this);
    FMessageLater->SetEnabled(false);
    FMessageLater->SetInterval(1);
  }
  FMessageLater->SetOnTimer([this, message](TObject*) {
    FMessageLater->SetEnabled(false);
    ShowMessage(message);
  });
  FMessageLater->SetEnabled(true);
}
