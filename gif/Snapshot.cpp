#include "Snapshot.h"

#include "Errors.h"
#include "ILGifBmp.h"

#include <exception>

namespace {

std::string Failed(const std::string& fileName, const std::string& why) {
  return "The GIF snapshot failed: " + why + ".\n\"" + fileName + "\" was not changed.";
}

}  // namespace

std::string WriteGifSnapshot(const QImage& picture, const std::string& fileName) {
  // Freed in the reverse order: the stream, the bitmap, then the component.
  ILBMP2GIF gif(nullptr);
  TBitmap bitmap;
  TMemoryStream stream;
  bitmap.Assign(picture);
  try {
    gif.BitmapToGif(&bitmap, &stream, clBlack, false, 8, "", false);
    if (gif.Outcome() == TGifOutcome::InvalidInput) return "";
    if (gif.Outcome() != TGifOutcome::Written) return Failed(fileName, gif.OutcomeText());
    stream.SaveToFile(fileName);
  } catch (const std::exception& e) {
    return Failed(fileName, e.what());
  }
  return "";
}
