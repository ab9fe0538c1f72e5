/*
 * Turns a figure's state into one line of text and reads such a line back. The writer joins the
 * fields with underscores in a fixed order, and the reader walks them in that same order, so the
 * two must change together. Long doubles pass through a pair of functions where the writer calls
 * the reader to find out how few digits suffice. Reading stops at the first thing wrong and gives
 * a one-line reason instead of a state.
 */
#include "FigureState.h"

#include "ExtendedText.h"
#include "Quoted.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

constexpr char kVersion = 'A';
constexpr char kPrefix[] = "not a state of the figure: ";
// The longest text ShortestDecimal tries, 40 digits with sign, point and exponent, stays below
// this.
constexpr size_t kMaxNumberLength = 60;

// "%#.*Lg" text without the zeros after the point that add nothing, nor a point left alone.
std::string Trimmed(std::string text) {
  const size_t e = text.find('e');
  std::string exponent = e == std::string::npos ? std::string() : text.substr(e);
  std::string mantissa = text.substr(0, e);
  // Without a point the zeros count: "100" must not become "1".
  if (mantissa.find('.') != std::string::npos) {
    while (!mantissa.empty() && mantissa.back() == '0') mantissa.pop_back();
    if (!mantissa.empty() && mantissa.back() == '.') mantissa.pop_back();
  }
  return mantissa + exponent;
}

// A whole number of at most `digits` digits, with a minus sign where `negative` allows one.
std::optional<int64_t> Whole(std::string_view text, bool negative, size_t digits) {
  const bool minus = negative && !text.empty() && text.front() == '-';
  const std::string_view body = minus ? text.substr(1) : text;
  // The digit limit also keeps the number inside 64 bits, as no caller asks for more than 16, so
  // the result of from_chars needs no check. Leading zeros pass: "007" is 7.
  if (body.empty() || body.size() > digits) return std::nullopt;
  for (const char c : body)
    if (c < '0' || c > '9') return std::nullopt;
  int64_t value = 0;
  std::from_chars(body.data(), body.data() + body.size(), value);
  return minus ? -value : value;
}

// The text cut at each `separator`.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (size_t start = 0;;) {
    const size_t at = text.find(separator, start);
    // There is at least one part, even for an empty text, and two separators in a row give an
    // empty part between them.
    parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return parts;
    start = at + 1;
  }
}

}  // namespace

std::string ShortestDecimal(long double value) {
  if (value == 0.0L) return "0";  // a negative zero too: it draws as zero does
  // Whole numbers go apart because the loop below would stop at an exponent form: 10 with one
  // digit is "1e+01", which reads back equal. With 16 digits it is "10.00000000000000", trimmed to
  // "10".
  if (std::fabs(value) < 1e15L && value == std::trunc(value)) return Trimmed(ExtendedToText(value, 16));
  std::string text;
  // Counting up from one digit makes the first text that reads back equal the shortest: 0.25 fails
  // with one digit and stops at two.
  for (int digits = 1; digits <= 40; ++digits) {
    text = Trimmed(ExtendedToText(value, digits));
    if (const std::optional<long double> back = ReadDecimal(text); back && *back == value) break;
  }
  return text;
}

std::optional<long double> ReadDecimal(std::string_view text) {
  if (text.empty() || text.size() > kMaxNumberLength) return std::nullopt;
  // A sign, digits with at most one point (one digit at least), and an exponent only of the form
  // this file writes for very small numbers.
  size_t at = text.front() == '-' || text.front() == '+' ? 1 : 0;
  // The form is checked by hand because strtold alone would also take leading spaces, hexadecimal,
  // "inf" and "nan".
  size_t digits = 0, points = 0;
  for (; at < text.size() && text[at] != 'e'; ++at) {
    if (text[at] == '.') ++points;
    else if (text[at] >= '0' && text[at] <= '9') ++digits;
    else return std::nullopt;
  }
  // ".5" and "5." pass, "." and "1.2.3" do not.
  if (digits == 0 || points > 1) return std::nullopt;
  if (at < text.size()) {
    const std::string_view exponent = text.substr(at + 1);
    // The sign is required and one to four digits follow it: "1e-05" passes, "1e5" does not.
    if (exponent.size() < 2 || (exponent[0] != '-' && exponent[0] != '+') || !Whole(exponent.substr(1), false, 4))
      return std::nullopt;
  }
  // The C library reads it, correctly rounded, with the point of the locale in force.
  std::string local(text);
  // Where the locale writes a comma, strtold would stop at the point of "0.5", and the check of
  // the end below would refuse a good number.
  if (const char* point = std::localeconv()->decimal_point; point != nullptr && point[0] != '\0' && point[0] != '.')
    if (const size_t dot = local.find('.'); dot != std::string::npos) local.replace(dot, 1, point);
  char* end = nullptr;
  const long double value = std::strtold(local.c_str(), &end);
  // A number too large for the type, such as 1e+9999, comes back infinite and is refused here.
  if (end != local.c_str() + local.size() || !std::isfinite(value)) return std::nullopt;
  return value + 0.0L;  // a negative zero is zero
}

// Ranges are not checked here: a field outside its limits is written as it stands, and
// ParseFigureState then refuses the text.
std::string FormatFigureState(const TFigureState& s) {
  std::string text(1, kVersion);
  text += "_w" + std::to_string(s.Red) + ',' + std::to_string(s.Green) + ',' + std::to_string(s.Blue) + ',' +
          std::to_string(s.White);
  text += "_s";
  if (s.SpinX) text += 'x';
  if (s.SpinY) text += 'y';
  if (s.SpinZ) text += 'z';
  text += "_m" + std::to_string(s.Mode) + "_c" + std::to_string(s.ColorSet) + "_p" + (s.Paused ? "1" : "0");
  text += "_v" + ShortestDecimal(s.ViewY) + ',' + ShortestDecimal(s.ViewX);
  text += "_z" + ShortestDecimal(s.Zoom) + "_a" + ShortestDecimal(s.Angle) + "_t" + std::to_string(s.Ticks);
  return text;
}

TParsedFigureState ParseFigureState(std::string_view text) {
  TParsedFigureState result;
  // State is still empty whenever this runs, so a failed result carries only the reason.
  const auto fail = [&result](const std::string& why) {
    result.Error = kPrefix + why;
    return result;
  };
  if (text.empty()) return fail("the text is empty");
  if (text.size() > kMaxStateLength)
    return fail("it is " + std::to_string(text.size()) + " characters long, and a state is at most " +
                std::to_string(kMaxStateLength));
  for (const char c : text) {
    const bool allowed = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' ||
                         c == ',' || c == '.' || c == '-' || c == '+';
    if (!allowed) return fail("it holds the character " + Quoted(std::string_view(&c, 1)) + ", which no state has");
  }
  const std::vector<std::string_view> fields = Split(text, '_');
  if (fields[0] != std::string_view(&kVersion, 1))
    return fail("it begins with " + Quoted(fields[0]) + ", and this version reads only states beginning with A_");
  static constexpr char kLetters[] = "wsmcpvzat";
  static constexpr size_t kFields = sizeof kLetters - 1;
  if (fields.size() != 1 + kFields)
    return fail("it has " + std::to_string(fields.size() - 1) + " fields after its version, and a state has " +
                std::to_string(kFields) + " (w, s, m, c, p, v, z, a, t in that order)");
  // Once this loop has passed, each field has its letter, which the substr(1) in value below
  // relies on.
  for (size_t i = 0; i < kFields; ++i)
    if (fields[1 + i].empty() || fields[1 + i][0] != kLetters[i])
      return fail("field " + std::to_string(i + 1) + " is " + Quoted(fields[1 + i]) + ", where the field " +
                  std::string(1, kLetters[i]) + " belongs");

  TFigureState s;
  const auto value = [&](size_t i) { return fields[1 + i].substr(1); };

  const std::vector<std::string_view> weights = Split(value(0), ',');
  const std::string weightsWanted = "the weights " + Quoted(fields[1]) +
                                    " are not four whole numbers from -100000 up to 100000, joined by commas";
  if (weights.size() != 4) return fail(weightsWanted);
  int32_t* const weightFields[] = {&s.Red, &s.Green, &s.Blue, &s.White};
  for (size_t i = 0; i < 4; ++i) {
    // Six digits let 999999 through, so the range is still checked.
    const std::optional<int64_t> w = Whole(weights[i], true, 6);
    if (!w || *w < -kMaxStateWeight || *w > kMaxStateWeight) return fail(weightsWanted);
    *weightFields[i] = static_cast<int32_t>(*w);
  }

  const std::string_view axes = value(1);
  // The defaults are all true, so they are cleared before the named axes are set; no letters at
  // all means none at full speed.
  s.SpinX = s.SpinY = s.SpinZ = false;
  size_t next = 0;
  for (const char c : axes) {
    const size_t at = std::string_view("xyz").find(c);
    // next is one past the last axis taken: "xz" moves it to 1, then 3, while in "zx" the x at 0
    // lies below 3 and in "xx" the second lies below 1.
    if (at == std::string_view::npos || at < next)
      return fail("the spin axes " + Quoted(fields[2]) + " are not some of x, y, z in that order, each once");
    next = at + 1;
    (at == 0 ? s.SpinX : at == 1 ? s.SpinY : s.SpinZ) = true;
  }

  // One digit from 0 to last.
  const auto small = [&](size_t i, int32_t last) -> std::optional<int32_t> {
    const std::string_view v = value(i);
    // Exactly one character, so "00" is refused though its value would fit.
    if (v.size() != 1 || v[0] < '0' || v[0] > '0' + last) return std::nullopt;
    return v[0] - '0';
  };
  const std::optional<int32_t> mode = small(2, 3);
  if (!mode) return fail("the mode " + Quoted(fields[3]) + " is not one of 0, 1, 2, 3");
  s.Mode = *mode;
  const std::optional<int32_t> colors = small(3, 2);
  if (!colors) return fail("the label set " + Quoted(fields[4]) + " is not one of 0, 1, 2");
  s.ColorSet = *colors;
  const std::optional<int32_t> paused = small(4, 1);
  if (!paused) return fail("the pause " + Quoted(fields[5]) + " is neither 0 (running) nor 1 (paused)");
  s.Paused = *paused == 1;

  const std::vector<std::string_view> view = Split(value(5), ',');
  std::optional<long double> viewY, viewX;
  // With any other number of parts both stay empty and the check below refuses the view.
  if (view.size() == 2) viewY = ReadDecimal(view[0]), viewX = ReadDecimal(view[1]);
  // The limits apply to the value after rounding, so a decimal so close under 180 that it reads as
  // 180 is refused.
  if (!viewY || !viewX || *viewY < -180.0L || *viewY >= 180.0L || *viewX < -180.0L || *viewX >= 180.0L)
    return fail("the view " + Quoted(fields[6]) +
                " is not two decimals, the degrees about Y and about X, each from -180 up to 180 (not 180)");
  s.ViewY = *viewY;
  s.ViewX = *viewX;

  const std::optional<long double> zoom = ReadDecimal(value(6));
  if (!zoom || *zoom < 0.25L || *zoom > 4.0L) return fail("the zoom " + Quoted(fields[7]) + " is not a decimal from 0.25 to 4");
  s.Zoom = *zoom;

  const std::optional<long double> angle = ReadDecimal(value(7));
  if (!angle || *angle < 0.0L || *angle >= 1080.0L)
    return fail("the spin angle " + Quoted(fields[8]) + " is not a decimal from 0 up to 1080 (not 1080)");
  s.Angle = *angle;

  // 10^15 has 16 digits; larger numbers of that length are caught by the range check, and a minus
  // sign already fails in Whole.
  const std::optional<int64_t> ticks = Whole(value(8), false, 16);
  if (!ticks || *ticks > kMaxStateTicks)
    return fail("the spin steps " + Quoted(fields[9]) + " are not a whole number from 0 up to 10^15");
  s.Ticks = *ticks;

  // Set only after every field has passed, so a caller never sees a half-read state.
  result.State = s;
  return result;
}
