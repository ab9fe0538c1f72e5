// Putting a frame on the canvas: the edges of the current mode as lines, then a short coloured
// label at every vertex in range, in brackets when the vertex lies behind the picture plane, with a
// halo where its colour is too close to the window's.
#include "DrawTetra.h"

#include "Checked.h"
#include "RtlMath.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

struct TScreenPoint {
  int32_t X;
  int32_t Y;
};

// Parallel projection onto the X-Y plane; canvas y grows downward, so positive Y is up.
TScreenPoint ToScreen(const TPoint3D& p, int32_t offset) {
  const int32_t y = ToInt32(CheckedAdd64(offset, CheckedNeg64(Round(p.Y))));
  const int32_t x = ToInt32(CheckedAdd64(offset, Round(p.X)));
  return TScreenPoint{x, y};
}

// Label lists: entries closed by commas.
constexpr std::string_view kTetraUpper = "LL,UL,LR,UR,";
constexpr std::string_view kTetraLower = "ll,ul,lr,ur,";
constexpr std::string_view kCubeNames = "LL,UL,LR,UP,UR,IN,OU,DN,";
constexpr std::string_view kCubeSwapped = "UR,oi,io,UP,LL,UL,LR,DN,";
constexpr std::string_view kCubeDigits = "6,3,2,1,4,7,8,9,";

// Colour set 0 shows each vertex in the colour it stands for; sets 1 and 2 swap vertices 1-3
// with 5-7. The lone tetrahedron shows vertex 4 in yellow in set 0.
constexpr TColor kTetraColors[2][4] = {
    {clBlue, clRed, clGreen, clYellow},
    {clYellow, clAqua, clFuchsia, clWhite},
};
constexpr TColor kCubeColors[2][8] = {
    {clBlue, clRed, clGreen, clWhite, clYellow, clAqua, clFuchsia, clBlack},
    {clYellow, clAqua, clFuchsia, clWhite, clBlue, clRed, clGreen, clBlack},
};

// `count` characters from 1-based position `pos`, cut at the end of the list.
std::string_view Entry(std::string_view list, int32_t pos, int32_t count) {
  if (pos < 1 || static_cast<size_t>(pos) > list.size()) return {};
  return list.substr(static_cast<size_t>(pos - 1), static_cast<size_t>(count));
}

// A label hard to see on the background gets a halo: black or white, whichever stands out more
// from the label's own colour.
TColor LabelHalo(TColor color, TColor background) {
  if (ContrastRatio(color, background) >= kLabelContrast) return clNone;
  return ContrastRatio(color, clBlack) >= ContrastRatio(color, clWhite) ? clBlack : clWhite;
}

// The halo of a label colour from those worked out already for the window's colour; worked out
// again only when that colour changes (each takes a dozen powers).
TColor KnownHalo(TTetra::THaloCache& cache, TColor color, TColor background) {
  if (background != cache.Background) {
    cache.Background = background;
    cache.Count = 0;
  }
  for (size_t i = 0; i < cache.Count; ++i)
    if (cache.Colors[i] == color) return cache.Halos[i];
  const TColor halo = LabelHalo(color, background);
  if (cache.Count < cache.Colors.size()) {
    cache.Colors[cache.Count] = color;
    cache.Halos[cache.Count++] = halo;
  }
  return halo;
}

}  // namespace

namespace {

// The corner each colour stands for: vertex of black, red, green, yellow, blue, fuchsia, aqua and
// white, by red + 2 green + 4 blue (each 0 or 1).
constexpr int32_t kCornerOf[8] = {8, 2, 3, 5, 1, 7, 6, 4};

// A turned corner for the dots: in doubles, which every platform computes in hardware (the
// page's long double is done in software, and 216 dots of it would take many frames' time).
struct TDotCorner {
  double X, Y, Z;
};

// (1 - t) a + t b for u = 1 - t, each product rounded before the sum: at t = 0 and 1 exactly a
// and b.
inline TDotCorner Mix(const TDotCorner& a, const TDotCorner& b, double t, double u) {
  return TDotCorner{u * a.X + t * b.X, u * a.Y + t * b.Y, u * a.Z + t * b.Z};
}

// The point of the turned cube that the colour names (the corners by red + 2 green + 4 blue):
// mixed along red, then green, then blue.
TDotCorner DotPoint(const std::array<TDotCorner, 8>& corner, double red, double green, double blue) {
  const double notRed = 1.0 - red, notGreen = 1.0 - green, notBlue = 1.0 - blue;
  const TDotCorner g0b0 = Mix(corner[0], corner[1], red, notRed);
  const TDotCorner g1b0 = Mix(corner[2], corner[3], red, notRed);
  const TDotCorner g0b1 = Mix(corner[4], corner[5], red, notRed);
  const TDotCorner g1b1 = Mix(corner[6], corner[7], red, notRed);
  return Mix(Mix(g0b0, g1b0, green, notGreen), Mix(g0b1, g1b1, green, notGreen), blue, notBlue);
}

}  // namespace

void TTetra::DrawDots(const TFrameData& frame) {
  std::array<TDotCorner, 8> corners;
  for (size_t i = 0; i < corners.size(); ++i) {
    const TPoint3D& p = frame.Rotated[kCornerOf[i]];
    corners[i] = TDotCorner{static_cast<double>(p.X), static_cast<double>(p.Y), static_cast<double>(p.Z)};
  }
  FPlacedDots.resize(0);
  for (const TColorDot& dot : FDots) {
    const TDotCorner p = DotPoint(corners, dot.Red, dot.Green, dot.Blue);
    // As ToScreen puts a vertex: parallel onto the X-Y plane, y growing downward.
    FPlacedDots.push_back({p.Z, ToInt32(CheckedAdd64(frame.Offset, Round(p.X))),
                           ToInt32(CheckedAdd64(frame.Offset, CheckedNeg64(Round(p.Y)))), &dot});
  }
  // From the back (the lowest depth) to the front, so a nearer dot covers a farther one.
  std::stable_sort(FPlacedDots.begin(), FPlacedDots.end(),
                   [](const TPlacedDot& a, const TPlacedDot& b) { return a.Depth < b.Depth; });
  // A step is a fiftieth of the cube's half-edge at the window's size (two pixels at 403 x 403),
  // so dots grow with the window and the screen's scale, at least one pixel.
  std::array<int32_t, kDotSteps + 1> sides{};
  for (int32_t step = 1; step <= kDotSteps; ++step)
    sides[static_cast<size_t>(step)] = std::max<int32_t>(1, CheckedDiv32(CheckedAdd32(CheckedMul32(step, FSize), 25), 50));
  const TBrush brush = FCanvas->Brush;
  FCanvas->Brush.Style = bsSolid;
  for (const TPlacedDot& p : FPlacedDots) {
    const int32_t side = sides[static_cast<size_t>(RangeCheck(p.Dot->Step, 1, kDotSteps))];
    const int32_t left = CheckedSub32(p.X, side / 2), top = CheckedSub32(p.Y, side / 2);
    FCanvas->Brush.Color = p.Dot->Color;
    FCanvas->FillRect(TRect{left, top, CheckedAdd32(left, side), CheckedAdd32(top, side)});
  }
  FCanvas->Brush = brush;
}

void TTetra::DrawEdge(const TFrameData& frame, int32_t k) {
  const TEdge edge = Edges[static_cast<size_t>(RangeCheck(k, 1, 16) - 1)];
  const TScreenPoint a = ToScreen(frame.Rotated[edge.First], frame.Offset);
  FCanvas->MoveTo(a.X, a.Y);
  const TScreenPoint b = ToScreen(frame.Rotated[edge.Second], frame.Offset);
  FCanvas->LineTo(b.X, b.Y);
}

void TTetra::DrawLabels(const TFrameData& frame) {
  const int32_t first = FFirstVertex;
  const int32_t last = FLastVertex;
  const int32_t colorColumn = FColorSet == 0 ? 0 : 1;
  // The window's colour as the screen shows it, once a frame.
  const TColor background = ColorToRGB(FForm->Color());
  for (int32_t i = first; i <= last; ++i) {
    std::string_view entry;
    TColor color;
    if (FMode == 0) {
      entry = Entry(FColorSet == 0 ? kTetraUpper : kTetraLower, 3 * i - 2, 2);
      color = kTetraColors[colorColumn][RangeCheck(i, 1, 4) - 1];
    } else {
      if (FColorSet == 2) entry = Entry(kCubeDigits, 2 * i - 1, 1);
      else entry = Entry(FColorSet == 0 ? kCubeNames : kCubeSwapped, 3 * i - 2, 2);
      color = kCubeColors[colorColumn][RangeCheck(i, 1, 8) - 1];
    }

    // A vertex behind the picture plane (or with no sensible depth) gets its label in brackets.
    char text[5];
    size_t length = 0;
    const bool behind = !(frame.Rotated[i].Z >= 0.0L);
    if (behind) text[length++] = '(';
    std::memcpy(text + length, entry.data(), entry.size());
    length += entry.size();
    if (behind) text[length++] = ')';

    FCanvas->Font.Color = color;
    FCanvas->Font.Halo = KnownHalo(FHalos, color, background);
    const TScreenPoint p = ToScreen(frame.Rotated[i], frame.Offset);
    FCanvas->TextOut(p.X, p.Y, std::string_view(text, length));
  }
}
