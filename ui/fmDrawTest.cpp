// The main window's layout and handlers.
#include "fmDrawTest.h"

#include "Application.h"
#include "Checked.h"
#include "Dialogs.h"
#include "ShellOpen.h"
#include "Snapshot.h"

#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QPainter>
#include <QUrl>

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
    "Z +/-\r\n";

namespace {

constexpr int kClientWidth = 403;
constexpr int kClientHeight = 403;
constexpr int kFontPixels = 11;  // 8 point at 96 pixels per inch

const char* const kCaption = "Whirlix - a pair of holons making a cube - whirlix@example.org";

// The window's face, with a plain sans face where it is not installed.
QFont WindowFont() {
  QFont font(QStringLiteral("MS Shell Dlg 2"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(kFontPixels);
  return font;
}

// A page shipped with the program, in docs/ beside it, as a file address.
std::string ShippedPage(const char* name) {
  const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("docs/") + name);
  return QUrl::fromLocalFile(path).toString().toStdString();
}

}  // namespace

TfmWhirlix::TfmWhirlix() {
  setWindowTitle(QString::fromUtf8(kCaption));
  setFont(WindowFont());
  setFocusPolicy(Qt::StrongFocus);
  resize(kClientWidth, kClientHeight);

  QFont linkFont = WindowFont();
  linkFont.setUnderline(true);
  // FormResize places them.
  const auto makeLabel = [&](const char* caption, const std::string& hint) {
    TLabel* label = new TLabel(this);
    label->SetLabelFont(linkFont);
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
  TetraBox->setGeometry(0, 0, kClientWidth, kClientHeight);
  TetraBox->OnClick = [this](TObject* s) { TetraBoxClick(s); };
  TetraBox->OnMouseDown = [this](TObject* s, Qt::MouseButton b, int32_t x, int32_t y) {
    TetraBoxMouseDown(s, b, x, y);
  };
  FormResize();
}

TfmWhirlix::~TfmWhirlix() = default;

void TfmWhirlix::FormCreate() {
  Tetra = std::make_unique<TTetra>(this, TetraBox, TetraBox->Canvas(), kSizeDivisor, 0.0L, 0.0L);
}

// One row at the foot of the client area: three labels from the left, two from the right.
void TfmWhirlix::FormResize() {
  const int32_t top = CheckedSub32(CheckedSub32(height(), Label1->Height()), 4);
  for (TLabel* label : {Label1, Label2, Label3, Label4, Label5}) label->SetTop(top);
  Label1->SetLeft(8);
  Label2->SetLeft(CheckedAdd32(CheckedAdd32(Label1->Left(), Label1->Left()), Label1->Width()));
  Label5->SetLeft(CheckedAdd32(CheckedAdd32(Label1->Left(), Label2->Left()), Label2->Width()));
  Label4->SetLeft(CheckedSub32(CheckedSub32(width(), 8), Label4->Width()));
  Label3->SetLeft(CheckedSub32(CheckedSub32(Label4->Left(), 8), Label3->Width()));
  // The labels take the mouse over their own areas; the drawing takes it everywhere else.
  QRegion labels;
  for (TLabel* label : {Label1, Label2, Label3, Label4, Label5}) labels += label->geometry();
  TetraBox->SetPassThrough(labels);
}

void TfmWhirlix::FormKeyPress(char& key) {
  if (key == '*') MakeGifSnapshot();
  else Tetra->KeyCommand(key);
}

void TfmWhirlix::TetraBoxClick(TObject*) { Tetra->KeyCommand(' '); }

void TfmWhirlix::TetraBoxMouseDown(TObject*, Qt::MouseButton button, int32_t, int32_t) {
  if (button == Qt::RightButton) ShowMessage(kHelpText);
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

void TfmWhirlix::keyPressEvent(QKeyEvent* event) {
  // Every typed character comes here first; keys that type nothing (arrows, function keys) don't.
  const QString text = event->text();
  for (const QChar c : text) {
    if (c.unicode() > 0xFF) continue;  // no 8-bit character for it, and so no command
    char key = static_cast<char>(c.unicode());
    Guarded([&] { FormKeyPress(key); });
  }
}

void TfmWhirlix::resizeEvent(QResizeEvent*) {
  TetraBox->setGeometry(rect());
  Guarded([this] { FormResize(); });
}

void TfmWhirlix::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const TColor rgb = ColorToRGB(Color());
  painter.fillRect(rect(), QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb)));
}

// Tab is a character like any other here, not a move between controls.
bool TfmWhirlix::focusNextPrevChild(bool) { return false; }
