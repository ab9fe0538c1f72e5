/*
 * Takes an image file through ever dearer checks, from the file system to the header to the
 * claimed size, and decodes it last. The first check that fails returns its reason with null
 * pixels.
 */
#include "QtImageFile.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>

namespace {

TImageFile Refused(const std::string& path, const std::string& why) {
  return TImageFile{TBitmapPixels(), "cannot open the image '" + path + "': " + why};
}

}  // namespace

TImageFile ReadImageFileWithQt(const std::string& path) {
  const QString name = QString::fromLocal8Bit(path.c_str());
  const QFileInfo file(name);
  if (!file.exists()) return Refused(path, "there is no such file");
  if (file.isDir()) return Refused(path, "it is a folder");
  if (!file.isReadable()) return Refused(path, "it may not be read");
  QImageReader reader(name);
  reader.setDecideFormatFromContent(true);  // by what the bytes are, whatever the name says
  if (!reader.canRead()) {
    if (reader.error() == QImageReader::UnsupportedFormatError)
      return Refused(path, "it is not an image of a kind this system reads");
    return Refused(path, reader.errorString().toStdString());
  }
  // Comes from the header, without decoding. A format that doesn't tell its size gives an invalid
  // one, leaving only the allocation limit below to bound it.
  const QSize size = reader.size();
  if (size.isValid()) {
    // Widened before multiplying, as 65536x65536 overflows an int. 10000x10000 is just let
    // through.
    const int64_t pixels = static_cast<int64_t>(size.width()) * size.height();
    if (pixels > kMaxImagePixels)
      return Refused(path, "it says it has " + std::to_string(size.width()) + "x" + std::to_string(size.height()) +
                               " pixels, more than the " + std::to_string(kMaxImagePixels / 1000000) +
                               " million this program opens");
  }
  // Room for the largest image taken, four bytes a pixel, in megabytes.
  reader.setAllocationLimit(static_cast<int>(kMaxImagePixels * 4 / (1024 * 1024) + 1));
  const QImage image = reader.read();
  // Damaged data ends here, as does an image within the pixel count whose wider pixels need more
  // than the 382 megabytes allowed.
  if (image.isNull()) return Refused(path, "it cannot be read (" + reader.errorString().toStdString() + ")");
  return TImageFile{AsBitmapPixels(image), ""};
}
