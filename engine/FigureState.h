// Everything a picture of the figure depends on, as one short text that a link, a command line
// or a file can carry: the weights, the spin axes, the mode, the label set, paused or not, the view,
// the zoom, the spin angle and how many spin steps the figure has taken (the random numbers drawn so
// far, so that the spin goes on from there as it would have).
//
// The text: a version letter, then every field in a fixed order, each its letter and its value,
// joined by "_":
//   A_w10,10,10,10_sxyz_m0_c0_p0_v0,0_z1_a0_t0
//   w  the red, green, blue and white weights: whole numbers, -100000 up to 100000
//   s  the axes that spin at full speed, of "xyz" in that order (the others at a third)
//   m  the mode, 0 to 3          c  the label set, 0 to 2          p  1 paused, 0 running
//   v  the view about Y, then about X, in degrees, each from -180 up to 180 (not 180)
//   z  the zoom, 0.25 up to 4    a  the spin angle in degrees, 0 up to 1080 (not 1080)
//   t  the spin steps taken, 0 up to 10^15
// The numbers of v, z and a have the fewest digits that read back to the very value this platform
// holds, so a state read on the same platform gives the same pixels; read on another, the nearest
// value it holds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct TFigureState {
  int32_t Red = 10;
  int32_t Green = 10;
  int32_t Blue = 10;
  int32_t White = 10;
  bool SpinX = true;
  bool SpinY = true;
  bool SpinZ = true;
  int32_t Mode = 0;
  int32_t ColorSet = 0;
  bool Paused = false;
  long double ViewY = 0.0L;
  long double ViewX = 0.0L;
  long double Zoom = 1.0L;
  long double Angle = 0.0L;
  int64_t Ticks = 0;
  bool operator==(const TFigureState&) const = default;
};

inline constexpr int32_t kMaxStateWeight = 100000;
inline constexpr int64_t kMaxStateTicks = 1000000000000000;
// The longest text read: longer ones are refused before any field is looked at.
inline constexpr size_t kMaxStateLength = 200;

// The state as its text.
std::string FormatFigureState(const TFigureState& state);

// The text read back: the state, or why the text is not one (a single line that quotes no more
// of the text than the field it is about, in quotes and with odd characters written out).
struct TParsedFigureState {
  std::optional<TFigureState> State;
  std::string Error;
};
TParsedFigureState ParseFigureState(std::string_view text);

// A number of the state's kind as its shortest text (see above), and read back: a sign, digits
// with at most one point, nothing else; nullopt for anything else.
std::string ShortestDecimal(long double value);
std::optional<long double> ReadDecimal(std::string_view text);
