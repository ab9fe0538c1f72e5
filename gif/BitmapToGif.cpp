// One bitmap to a GIF: the component's one-frame call, which shows what it cannot take in a
// message box. Apart from the rest of the component, so that a program that only encodes its own
// frames (whirlix-record) does without the toolkit's message boxes and widgets.
#include "ILGifBmp.h"

#include "Dialogs.h"
#include "Gdi.h"
#include "OwnedFrame.h"

#include <memory>

void ILBMP2GIF::BitmapToGif(TBitmap* bitmap, TMemoryStream* stream, TColor color, bool optionA, uint8_t bits,
                            const std::string& comment, bool optionB) {
  if (bitmap == nullptr || bitmap->Handle() == 0) {
    FOutcome = TGifOutcome::InvalidInput;
    ShowMessage("Invalid Bitmap");
    return;
  }
  if (stream == nullptr) {
    FOutcome = TGifOutcome::InvalidInput;
    ShowMessage("Invalid Stream");
    return;
  }
  ClearFrames();
  if (!comment.empty()) {
    TStringList lines;
    lines.SetText(comment);
    FComments.push_back(std::move(lines));
  }
  auto owned = std::make_unique<TOwnedFrame>();
  TMyGifAnimation* frame = &owned->Record;
  frame->Color = color;
  int32_t bitCount = 0;
  {
    ILTDib holder;
    holder.FromBitmap(bitmap, bits == 4 ? 4 : 8);
    frame->ColorIndex = static_cast<uint8_t>(GetNearestPaletteIndex(holder.GetPalette(), ColorToRGB(color)));
    bitCount = holder.BitCount();
    owned->Own(CopyGlobal(GlobalHandle(holder.Dib())));
    frame->Name = "Frame 1";
    frame->Width = static_cast<uint16_t>(holder.Width());
    frame->Height = static_cast<uint16_t>(holder.Height());
    frame->FrameWidth = frame->Width;
    frame->FrameHeight = frame->Height;
  }
  frame->NumColors = bitCount == 4 ? 16 : 255;
  frame->ColorsUsed = frame->NumColors;
  frame->Left = 0;
  frame->Top = 0;
  frame->OptionB = optionB ? 1 : 0;
  frame->OptionA = optionA ? 1 : 0;
  frame->Setting1 = 1;
  frame->Setting2 = 4;
  frame->Setting3 = 0;
  frame->Setting4 = 0;
  FFrames.push_back(std::move(owned));
  EncodeToStream(stream);
}
