// For the tests: a GIF as Qt's own GIF reader shows it, frame by frame on the whole screen.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include <cstdint>
#include <vector>

struct TQtGif {
  bool Ok = false;
  int LoopCount = 0;  // Qt's count: -1 for ever, 0 for no loop block
  std::vector<QImage> Frames;
  std::vector<int> Delays;  // milliseconds
};

inline TQtGif DecodeWithQt(const uint8_t* data, size_t size) {
  TQtGif out;
  QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "gif");
  if (!reader.canRead()) return out;
  for (;;) {
    QImage frame;
    if (!reader.read(&frame)) break;
    out.Frames.push_back(frame.convertToFormat(QImage::Format_ARGB32));
    out.Delays.push_back(reader.nextImageDelay());
  }
  out.LoopCount = reader.loopCount();
  out.Ok = !out.Frames.empty();
  return out;
}
