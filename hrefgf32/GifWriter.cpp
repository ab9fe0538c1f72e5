#include "GifWriter.h"

#include "DibReader.h"
#include "GifFormat.h"
#include "GraphicControl.h"

#include <algorithm>
namespace hrefgf {

std::optional<TFrameValues> TGifStreamWriter::Ask(int16_t frame, int16_t request, std::string* comment) {
  TFrameValues v;
  FComment.fill('\0');
  const int16_t answer =
      FCall.Callback(&v.Dib, &v.Left, &v.Top, &v.Width, &v.Height, &v.Disposal, &v.Interlace, &v.UserInput,
                     &v.LastColorIndex, &v.SortedTable, &v.ControlSize, &v.OwnTable, &v.Transparent, &v.Delay,
                     &v.TransparentIndex, FComment.data(), frame, request, FCall.User);
  if (answer < 0 || (answer == kGifAnswerEnd && request < 0 && frame == 0)) throw TGifFailure{kGifErrorCallback};
  if (answer == kGifAnswerEnd && request < 0) return std::nullopt;  // the animation ends before this frame
  if (comment != nullptr) {
    FComment.back() = '\0';  // whatever the answer left in the last byte
    *comment = FComment.data();
  }
  return v;
}

void TGifStreamWriter::Progress(int16_t frame, int32_t percent) {
  Ask(frame, static_cast<int16_t>(percent));
}

void TGifStreamWriter::PutTable(const TColorTable& table) {
  for (const uint32_t rgb : table.Colors)
    FSink.Put({static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb)});
}

// The signature and the logical screen descriptor, with the screen's table when it has one. Three
// of the first frame's values are read here, before PutFrame checks them, so that a call that fails
// gives the code it always has: the DIB, the last colour index and the sorted flag (frame 0's only).
void TGifStreamWriter::PutScreen(const TFrameValues& first) {
  if ((FCall.Options & kGifOptionScreenTable) != 0) {
    const TLockedDib dib(first.Dib);
    if (!dib.Valid()) throw TGifFailure{kGifErrorDib};
    FScreenTable = FrameTable(dib, first.LastColorIndex);
  }
  const int background =
      FScreenTable && FCall.Background < FScreenTable->Colors.size() ? static_cast<int>(FCall.Background) : 0;
  FSink.Put(kSignature, sizeof kSignature);
  FSink.PutWord(static_cast<uint32_t>(FCall.ScreenWidth));
  FSink.PutWord(static_cast<uint32_t>(FCall.ScreenHeight));
  auto packed = static_cast<uint8_t>((FCall.BitsPerPixel - 1) << kColorResolutionShift);
  if (FScreenTable) {
    packed |= static_cast<uint8_t>(kScreenTableFlag | (FScreenTable->Bits - 1));
    if (first.SortedTable != 0) packed |= kSortedTableFlag;
  }
  const uint8_t pixelAspectRatio = 0;  // none given
  FSink.Put({packed, static_cast<uint8_t>(background), pixelAspectRatio});
  if (FScreenTable) PutTable(*FScreenTable);
}

// The application block that every viewer reads as the number of repeats.
void TGifStreamWriter::PutLoop() {
  FSink.Put({kExtensionIntroducer, kApplicationLabel, sizeof kLoopIdentifier});
  FSink.Put(kLoopIdentifier, sizeof kLoopIdentifier);
  FSink.Put({kLoopSubBlockBytes, kLoopSubBlockId});
  FSink.PutWord(static_cast<uint32_t>(FCall.LoopCount));
  FSink.Put({kBlockTerminator});
}

void TGifStreamWriter::PutComment(const std::string& text) {
  if (text.empty()) return;
  FSink.Put({kExtensionIntroducer, kCommentLabel});
  for (size_t at = 0; at < text.size(); at += kMostSubBlockBytes) {
    const size_t length = std::min(kMostSubBlockBytes, text.size() - at);
    FSink.Put({static_cast<uint8_t>(length)});
    FSink.Put(reinterpret_cast<const uint8_t*>(text.data()) + at, length);
  }
  FSink.Put({kBlockTerminator});
}

void TGifStreamWriter::PutControl(const TGraphicControl& control) {
  FSink.Put({kExtensionIntroducer, kGraphicControlLabel, kGraphicControlBytes});
  const std::array<uint8_t, kGraphicControlBytes> bytes = PackGraphicControl(control);
  FSink.Put(bytes.data(), bytes.size());
  FSink.Put({kBlockTerminator});
}

// The image descriptor, then the frame's own table unless it uses the screen's, then its coded pixels.
void TGifStreamWriter::PutImage(const TCodingJob& job) {
  const TFrame& frame = job.Frame;
  const TColorTable& table = job.Table;
  const bool own = !FScreenTable || frame.OwnTable || !(table == *FScreenTable);
  FSink.Put({kImageSeparator});
  FSink.PutWord(frame.Left);
  FSink.PutWord(frame.Top);
  FSink.PutWord(frame.Width);
  FSink.PutWord(frame.Height);
  FSink.Put({static_cast<uint8_t>((own ? kOwnTableFlag | (table.Bits - 1) : 0) |
                                  (frame.Interlace ? kInterlaceFlag : 0))});
  if (own) PutTable(table);
  FSink.Put(job.Coded.data(), job.Coded.size());
}

void TGifStreamWriter::PutOldest() {
  const TCodingJob& job = FCoding->Oldest();
  if (job.Frame.WritesControl) PutControl(job.Frame.Control);
  PutImage(job);
  FCoding->Retire();
}

// The frame's DIB first, then its values.
TFrame TGifStreamWriter::Check(const TFrameValues& values, const TLockedDib& dib) {
  if (!dib.Valid()) throw TGifFailure{kGifErrorDib};
  const std::optional<TFrame> frame =
      CheckFrame(values, dib.Width(), dib.Height(), FCall.ScreenWidth, FCall.ScreenHeight);
  if (!frame) throw TGifFailure{kGifErrorFrameValue};
  return *frame;
}

// The same-look option keeps a picture of the screen from the first frame on, where it is worth it.
void TGifStreamWriter::StartScreen(const TFrame& first) {
  if ((FCall.Options & kGifOptionSameLook) != 0 && TScreen::Worth(FCall.ScreenWidth, FCall.ScreenHeight, first))
    FScreen.emplace(FCall.ScreenWidth, FCall.ScreenHeight);
}

void TGifStreamWriter::PutFrame(const TFrameValues& values) {
  const TLockedDib dib(values.Dib);
  const TFrame frame = Check(values, dib);
  if (FFramesPut++ == 0) StartScreen(frame);
  TColorTable table = FrameTable(dib, frame.LastColorIndex);
  if (!FPixels.Read(dib, frame, table.Colors.size())) throw TGifFailure{kGifErrorPixel};
  if (FCoding->Full()) PutOldest();
  TCodingJob& job = FCoding->Next();
  job.HasResolved = FScreen && FScreen->Resolve(frame, table, FPixels, job.Resolved);
  if (FScreen) FScreen->Show(frame, table, FPixels);
  job.Frame = frame;
  job.Table = std::move(table);
  FPixels.TakeIndexes(job.Given);
  FCoding->Submit();
}

void TGifStreamWriter::Run() {
  const int32_t frames = int32_t{FCall.LastFrame} + 1;
  Progress(0, 0);
  std::vector<std::string> comments;
  TFrameValues first;
  if (FCall.Comments > 0) {
    for (int32_t i = 0; i < FCall.Comments; ++i) {
      comments.emplace_back();
      first = *Ask(0, kGifRequestFrameAndComment, &comments.back());
    }
  } else {
    first = *Ask(0, kGifRequestFrame);
  }
  PutScreen(first);
  FCoding = std::make_unique<TCodingQueue>(frames > 1 ? FHelpers : 0, FCall.Optimize);
  if (frames > 1) PutLoop();
  for (const std::string& text : comments) PutComment(text);
  for (int32_t f = 0; f < frames; ++f) {
    const std::optional<TFrameValues> v = f == 0 ? first : Ask(static_cast<int16_t>(f), kGifRequestFrame);
    if (!v) {  // fewer frames than announced: the last one read is the animation's last
      Progress(static_cast<int16_t>(f - 1), 100);
      break;
    }
    PutFrame(*v);
    Progress(static_cast<int16_t>(f), static_cast<int32_t>((int64_t{f} + 1) * 100 / frames));
  }
  while (!FCoding->Empty()) PutOldest();
  FSink.Put({kTrailer});
}

}  // namespace hrefgf
