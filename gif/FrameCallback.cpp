/*
 * Answers the GIF library while it encodes: GifCallback is the C function it calls, with the
 * component as its user pointer, and passes each call on to FrameCallback. A request of zero or
 * more reports progress; a negative one asks for a frame's values, and one such code also takes
 * the next comment. Frames come from the source EncodeToStream has set, or from the component's
 * own when none is set. Exceptions stop in GifCallback, which notes the text and returns a failure
 * code.
 */
#include "ILGifBmp.h"

#include "Errors.h"
#include "FrameDib.h"
#include "HeldFrames.h"

#include <cstring>
#include <exception>

namespace {

// The comment cut to fit the library's buffer with its NUL, never in the middle of a character.
size_t FittingLength(const std::string& text) {
  size_t n = text.size();
  // A text of exactly the buffer's size is cut too, since the NUL needs a place.
  if (n < kGifCommentBufferSize) return n;
  // text[n] is now the first byte left out. If it is a UTF-8 continuation byte (10xxxxxx), the cut
  // falls inside a character, and the loop backs up to that character's first byte so the whole
  // character is dropped.
  n = kGifCommentBufferSize - 1;
  while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;  // n starts no character
  return n;
}

}  // namespace

int16_t ILBMP2GIF::FrameCallback(THrefGlobal* dib, uint16_t* left, uint16_t* top, uint16_t* width, uint16_t* height,
                                 uint8_t* setting1, uint8_t* optionB, uint8_t* userInput, uint8_t* lastColorIndex,
                                 uint8_t* sortedTable, uint8_t* setting2, uint8_t* ownTable, uint8_t* optionA,
                                 uint16_t* setting3, uint8_t* colorIndex, char* comment, int16_t frame,
                                 int16_t request) {
  if (request >= 0) {
    if (FOnProgress) FOnProgress(this, request);
    return 1;
  }
  THeldFrames held(*this);
  IGifFrameSource& frames = FSource != nullptr ? *FSource : held;
  if (frame < 0 || frame >= frames.FramesAnnounced()) return -100;
  if (request == kGifRequestFrameAndComment) {
    // The index counts up through one encoding, so a request beyond the last comment throws here
    // and ends as a callback failure.
    if (FCommentIndex < 0 || FCommentIndex >= CommentCount()) throw EListError(FCommentIndex);
    const std::string text = FComments[static_cast<size_t>(FCommentIndex)].Text();
    const size_t n = FittingLength(text);
    std::memcpy(comment, text.data(), n);
    comment[n] = '\0';
    ++FCommentIndex;
  }
  const TMyGifAnimation* const asked = frames.Frame(frame);
  if (asked == nullptr) {
    // Without a first frame there is no animation to end, so this is an error.
    if (frame == 0) throw EListError(frame);
    return kGifAnswerEnd;  // the animation ended with the frame before
  }
  const TMyGifAnimation& f = *asked;
  int32_t bits = 0;
  {
    ILTDib holder;
    holder.SetDib(GlobalLock(CopyDibHead(f.Dib)));
    bits = holder.BitCount();
  }
  *dib = f.Dib;
  *left = f.Left;
  *top = f.Top;
  *width = f.FrameWidth;
  *height = f.FrameHeight;
  *setting1 = f.Setting1;
  *optionB = f.OptionB;
  *userInput = 0;
  const int32_t colors = ILTDib::ColorsForBits(static_cast<uint16_t>(bits));
  // The count becomes an index, so 256 colours give 255. A DIB without a colour table leaves
  // lastColorIndex as the library set it.
  if (colors != 0)
    *lastColorIndex = static_cast<uint8_t>(colors - 1);
  else
    *sortedTable = 0;
  *setting2 = f.Setting2;
  *ownTable = 0;
  *optionA = f.OptionA;
  *setting3 = f.Setting3;
  *colorIndex = f.ColorIndex;
  return 1;
}

extern "C" int16_t HREFGF32_CDECL GifCallback(THrefGlobal* dib, uint16_t* left, uint16_t* top, uint16_t* width,
                                             uint16_t* height, uint8_t* setting1, uint8_t* optionB,
                                             uint8_t* userInput, uint8_t* lastColorIndex, uint8_t* sortedTable,
                                             uint8_t* setting2, uint8_t* ownTable, uint8_t* optionA,
                                             uint16_t* setting3, uint8_t* colorIndex, char* comment,
                                             int16_t frame, int16_t request, void* user) {
  auto* component = static_cast<ILBMP2GIF*>(user);
  try {
    return component->FrameCallback(dib, left, top, width, height, setting1, optionB, userInput, lastColorIndex,
                                    sortedTable, setting2, ownTable, optionA, setting3, colorIndex, comment, frame,
                                    request);
  } catch (const std::exception& e) {
    component->NoteCallbackFailure(e.what());
  } catch (...) {
    component->NoteCallbackFailure("an unknown error");
  }
  return kCallbackFailed;
}
