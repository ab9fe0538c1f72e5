// The program's icon: one frame of both tetrahedra with their coloured labels, drawn by the cube
// engine on a QImage exactly as the window draws it, the background made transparent, cut to the
// figure and scaled to the size asked for.
//   whirlix-icon SIZE FILE.png
#include "FigureImage.h"

#include <QGuiApplication>
#include <QImage>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// The window's picture: the figure is drawn at this size and only then scaled, so the labels keep
// their proportion to the edges at every icon size.
constexpr int32_t kPictureSide = 403;
// Frames drawn before the one kept: the figure turned far enough to show both bodies apart.
constexpr int kFramesToTurn = 12;
constexpr int kMargin = 4;

QImage DrawFigure() {
  TFigureImage figure(kPictureSide, kPictureSide);
  figure.Engine().SetRandomSource([](int32_t) { return 0; });  // the same icon on every build
  figure.Engine().NextMode();                                  // both tetrahedra
  for (int i = 0; i < kFramesToTurn; ++i) figure.DrawFrame();
  return figure.Picture();
}

// Lines one pixel wide would fade to nothing when the picture shrinks by `factor`: every drawn
// pixel is spread over a square about `factor` wide first, so a line stays about a pixel wide.
QImage Widened(const QImage& image, int factor) {
  const int radius = factor / 2;
  if (radius == 0) return image;
  QImage wide = image;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      if (qAlpha(image.pixel(x, y)) != 0) continue;
      for (int dy = -radius; dy <= radius && qAlpha(wide.pixel(x, y)) == 0; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) {
          const QPoint p(x + dx, y + dy);
          if (image.rect().contains(p) && qAlpha(image.pixel(p)) != 0) {
            wide.setPixel(x, y, image.pixel(p));
            break;
          }
        }
    }
  return wide;
}

// The picture scaled to size x size by averaging, for every icon pixel, the pixels it covers, each by
// the share of its area inside, colours weighted by their opacity. All in integers, so the icon comes
// out the same on every processor: the kept Windows icon is compared with it byte for byte.
QImage AreaAveraged(const QImage& square, int size) {
  struct TShare {
    int Source;
    int64_t Weight;
  };
  // An icon pixel d spans [d * side, (d + 1) * side) and a picture pixel s spans [s * size,
  // (s + 1) * size) on a line measured in 1 / (side * size) of the picture.
  const int side = square.width();
  std::vector<std::vector<TShare>> shares(static_cast<size_t>(size));
  for (int d = 0; d < size; ++d) {
    const int64_t from = int64_t{d} * side, to = from + side;
    for (int s = static_cast<int>(from / size); s < side && int64_t{s} * size < to; ++s) {
      const int64_t overlap = std::min<int64_t>(to, int64_t{s + 1} * size) - std::max<int64_t>(from, int64_t{s} * size);
      if (overlap > 0) shares[static_cast<size_t>(d)].push_back({s, overlap});
    }
  }
  const int64_t whole = int64_t{side} * side;
  QImage icon(size, size, QImage::Format_ARGB32);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      int64_t alpha = 0, red = 0, green = 0, blue = 0;
      for (const TShare& row : shares[static_cast<size_t>(y)]) {
        const QRgb* line = reinterpret_cast<const QRgb*>(square.constScanLine(row.Source));
        for (const TShare& column : shares[static_cast<size_t>(x)]) {
          const QRgb p = line[column.Source];
          const int64_t weight = row.Weight * column.Weight * qAlpha(p);
          alpha += weight;
          red += weight * qRed(p);
          green += weight * qGreen(p);
          blue += weight * qBlue(p);
        }
      }
      if (alpha == 0) {
        icon.setPixel(x, y, qRgba(0, 0, 0, 0));
        continue;
      }
      const auto mean = [alpha](int64_t sum) { return static_cast<int>((sum + alpha / 2) / alpha); };
      icon.setPixel(x, y, qRgba(mean(red), mean(green), mean(blue), static_cast<int>((alpha + whole / 2) / whole)));
    }
  return icon;
}

// The background becomes transparent; the rest is cut to a square around the figure.
QImage IconFrom(const QImage& figure, int size) {
  QImage argb = figure.convertToFormat(QImage::Format_ARGB32);
  const QRgb background = argb.pixel(0, 0);
  int left = argb.width(), top = argb.height(), right = -1, bottom = -1;
  for (int y = 0; y < argb.height(); ++y) {
    QRgb* row = reinterpret_cast<QRgb*>(argb.scanLine(y));
    for (int x = 0; x < argb.width(); ++x) {
      if (row[x] == background) {
        row[x] = qRgba(0, 0, 0, 0);
        continue;
      }
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (right < 0) return {};
  const int side = std::max(right - left, bottom - top) + 1 + 2 * kMargin;
  const int cx = (left + right) / 2, cy = (top + bottom) / 2;
  QImage square(side, side, QImage::Format_ARGB32);
  square.fill(Qt::transparent);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const int sx = cx - side / 2 + x, sy = cy - side / 2 + y;
      if (sx >= 0 && sy >= 0 && sx < argb.width() && sy < argb.height()) square.setPixel(x, y, argb.pixel(sx, sy));
    }
  return AreaAveraged(Widened(square, side / size), size);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s SIZE FILE.png\n", argv[0]);
    return 2;
  }
  const int size = std::atoi(argv[1]);
  if (size < 16 || size > 1024) {
    std::fprintf(stderr, "%s: the size is a number of pixels from 16 to 1024\n", argv[0]);
    return 2;
  }
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QImage icon = IconFrom(DrawFigure(), size);
  if (icon.isNull() || !icon.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
    std::fprintf(stderr, "%s: could not write %s\n", argv[0], argv[2]);
    return 1;
  }
  return 0;
}
