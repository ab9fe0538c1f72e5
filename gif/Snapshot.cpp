#include "Snapshot.h"

#include "Errors.h"
#include "ILGifBmp.h"
#include "Release.h"

#include <exception>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

std::string Failed(const std::string& fileName, const std::string& why) {
  return "The GIF snapshot failed: " + why + ".\n\"" + fileName + "\" was not changed.";
}

bool LibraryFileIsThere() {
  std::error_code error;
  return std::filesystem::exists(ProgramFilePath(kGifLibrary), error);
}

bool LibraryHasExport(const char* name) {
  TModuleRelease library;
  void* proc = nullptr;
  return LoadDllProc(library.Module, kGifLibrary, name, proc);
}

// The encoder's words for a failure, made more exact where they would send the user looking in
// the wrong place: a file that is there under the library's name but does not load is not a
// missing library, and a library without IDDBtoDIB is not a picture that cannot be converted.
std::string WhyItFailed(const ILBMP2GIF& gif) {
  if (gif.Outcome() == TGifOutcome::NoLibrary && LibraryFileIsThere())
    return std::string("the GIF library \"") + kGifLibrary + "\" in the program's folder is not a library that can be loaded";
  if (gif.Outcome() == TGifOutcome::NoDib && LibraryHasExport("an_wtgifstreamdib") && !LibraryHasExport("IDDBtoDIB"))
    return std::string("the GIF library \"") + kGifLibrary + "\" has no entry point \"IDDBtoDIB\"";
  return gif.OutcomeText();
}

}  // namespace

std::string WriteGifSnapshot(const TBitmap& picture, const std::string& fileName) {
  // Freed in the reverse order: the stream, the bitmap, then the component.
  ILBMP2GIF gif(nullptr);
  TBitmap bitmap;
  TMemoryStream stream;
  bitmap.Assign(picture);
  try {
    // A picture that is there, but whose copy or bitmap could not be made: the memory ran out,
    // which the encoder would take for no picture at all.
    if (!picture.Empty() && (bitmap.Empty() || bitmap.Handle() == 0))
      return Failed(fileName, "there is not enough memory for a picture of " + std::to_string(picture.Width()) + "x" +
                                  std::to_string(picture.Height()) + " pixels");
    gif.BitmapToGif(&bitmap, &stream, clBlack, false, 8, "", false);
    if (gif.Outcome() == TGifOutcome::InvalidInput) return "";
    if (gif.Outcome() != TGifOutcome::Written) return Failed(fileName, WhyItFailed(gif));
    stream.SaveToFile(fileName);
  } catch (const std::exception& e) {
    return Failed(fileName, e.what());
  }
  return "";
}
