/*
 * Turns the recorder's argument list into a TRecordOptions, or into a one-line message at the
 * first argument that does not fit, and supplies the help text. The parser walks the arguments
 * once, splits an inline "=value" off a long option, and hands number texts to small helpers that
 * return nothing for a text they refuse. The same view and zoom helpers serve both the start
 * options and their --at forms. Whatever is tied to a tick is gathered in one tick-keyed list, in
 * the order given. Checks that need several options together wait until the loop is over, so the
 * order of the options does not matter to them.
 */
#include "RecordOptions.h"

#include "Quoted.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

namespace {

// A whole decimal number from first to last; no sign, no spaces, nothing after it.
std::optional<int64_t> Number(std::string_view text) {
  int64_t value = 0;
  // Twelve characters at most keep the value far inside int64_t, so callers can compare it with
  // their limits before narrowing it. Leading zeros count towards the twelve.
  if (text.empty() || text.size() > 12) return std::nullopt;
  // from_chars stops at the first character that is no digit and still reports success, so the end
  // must be compared too: "12a" gives 12 with the end at the "a" and is refused.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
  return value;
}

// A decimal number from first to last: an optional sign, digits with at most one point among
// them (".5" and "2." too), nothing else: no exponent, no spaces, no "inf". Up to 18 significant
// digits and 27 after the point (trailing zeros aside): the digits make a whole number a long
// double holds exactly, divided by a power of ten it holds exactly, so the value is the text's
// rounded once, the same from run to run. A negative zero is zero.
std::optional<long double> Decimal(std::string_view text) {
  // The limit counts the sign, the point and all zeros, before any are trimmed.
  if (text.empty() || text.size() > 40) return std::nullopt;
  const bool negative = text.front() == '-';
  // Just one sign is taken off; a second one, as in "+-5", stays in the text and fails the digit
  // check below.
  if (negative || text.front() == '+') text.remove_prefix(1);
  const size_t point = text.find('.');
  std::string_view whole = text.substr(0, point);
  std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  // Refuses a sign or a point standing alone, which would otherwise pass the digit check with
  // nothing to check.
  if (whole.empty() && fraction.empty()) return std::nullopt;
  // A second point is caught here as well: "1.2.3" splits into "1" and "2.3", and the point left
  // in the fraction is no digit.
  for (const std::string_view part : {whole, fraction})
    for (const char c : part)
      if (c < '0' || c > '9') return std::nullopt;
  while (!whole.empty() && whole.front() == '0') whole.remove_prefix(1);
  while (!fraction.empty() && fraction.back() == '0') fraction.remove_suffix(1);
  std::string digits = std::string(whole) + std::string(fraction);
  // Zeros leading the joined digits are dropped, but the fraction keeps its length, which sets the
  // scale: "0.05" leaves the digit "5" over 100. When all digits are zeros or none are left,
  // find_first_not_of gives npos and the min erases the whole string, so the mantissa stays 0.
  digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
  // Eighteen digits also keep the mantissa below from overflowing its 64 bits.
  if (digits.size() > 18 || fraction.size() > 27) return std::nullopt;
  uint64_t mantissa = 0;
  for (const char c : digits) mantissa = mantissa * 10 + static_cast<uint64_t>(c - '0');
  // One factor of ten per fraction digit kept: "-12.50" is trimmed to "12" and "5", so the
  // mantissa is 125, the scale 10 and the result -12.5.
  long double scale = 1.0L;
  for (size_t i = 0; i < fraction.size(); ++i) scale *= 10.0L;
  const long double value = static_cast<long double>(mantissa) / scale;
  // Adding positive zero turns -0 into +0 and leaves every other value as it is.
  return (negative ? -value : value) + 0.0L;
}

// --view's Y,X, each within kMaxRecordDegrees.
std::optional<TViewInput> View(std::string_view text) {
  // The split is at the first comma; a second one lands in the X part, where Decimal refuses it,
  // as it does an empty half ("30,").
  const size_t comma = text.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  const std::optional<long double> y = Decimal(text.substr(0, comma));
  const std::optional<long double> x = Decimal(text.substr(comma + 1));
  if (!y || !x || std::fabs(*y) > kMaxRecordDegrees || std::fabs(*x) > kMaxRecordDegrees) return std::nullopt;
  return TViewInput{*y, *x};
}

// --zoom's F, within the engine's range.
std::optional<long double> Zoom(std::string_view text) {
  const std::optional<long double> zoom = Decimal(text);
  // Both ends are allowed, and both are exact in binary, so "0.25" and "4" compare equal to the
  // limits.
  if (!zoom || *zoom < 0.25L || *zoom > 4.0L) return std::nullopt;
  return zoom;
}

// Shared by --view and by --at, which puts its tick number in front.
std::string ViewError(const std::string& text) {
  return "--view takes Y,X, the degrees about Y and about X, each a decimal from -100000 to 100000, not " +
         Quoted(text);
}

std::string ZoomError(const std::string& text) { return "--zoom takes a decimal from 0.25 to 4, not " + Quoted(text); }

// Characters typed before a tick: after those typed just before them, as one text.
void AddKeys(TTickInputs& inputs, int32_t tick, const std::string& keys) {
  // The lookup makes the entry, so "--at 400:" with no text is still seen by the check of the last
  // tick in ParseRecordOptions.
  std::vector<TTickInput>& list = inputs[tick];  // there even when empty: the tick is checked
  if (keys.empty()) return;
  // Only the newest entry may be extended, or the order would be lost: "m" then "c" become "mc",
  // but with a zoom between them they stay two texts around it.
  if (!list.empty())
    if (auto* before = std::get_if<std::string>(&list.back())) {
      *before += keys;
      return;
    }
  list.emplace_back(keys);
}

}  // namespace

TParsedOptions ParseRecordOptions(const std::vector<std::string>& args) {
  TRecordOptions options;
  TParsedOptions result;
  bool viewGiven = false;
  // Options is filled only at the very end, so a result returned from here carries the message and
  // no options.
  const auto fail = [&result](std::string message) {
    result.Error = std::move(message);
    return result;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> inlineValue;
    // Only names with two dashes are split: "-o=x" stays whole and ends as an unknown option.
    if (name.rfind("--", 0) == 0) {
      // The first "=" ends the name, so later ones belong to the value: "--at=5:--zoom=2" gives
      // "5:--zoom=2".
      if (const size_t eq = name.find('='); eq != std::string::npos) {
        inlineValue = name.substr(eq + 1);
        name.resize(eq);
      }
    }
    // Without an inline value this takes the next argument, whatever it looks like, and moves i
    // past it, so it must be called just once per option. An inline value may be empty ("--keys=")
    // and still counts as given.
    const auto value = [&]() -> std::optional<std::string> {
      if (inlineValue) return inlineValue;
      if (i + 1 >= args.size()) return std::nullopt;
      return args[++i];
    };
    // Must agree with the chain of branches below: a name missing here never reaches its branch,
    // and one listed without a branch would have its value swallowed silently.
    const bool takesValue = name == "-o" || name == "--output" || name == "-n" || name == "--frames" ||
                            name == "--size" || name == "--keys" || name == "--at" || name == "--dump-frames" ||
                            name == "--trace" || name == "--view" || name == "--zoom" || name == "--state" ||
                            name == "--image";
    // Stands before the flags so that "--quiet=1" is refused instead of having its value ignored.
    if (!takesValue && inlineValue) return fail("option " + Quoted(name) + " takes no value");
    if (name == "-h" || name == "--help") {
      options.Help = true;
      // Leaves the loop, not the function: later arguments go unread, while the checks after the
      // loop still apply to what came before.
      break;
    }
    if (name == "--version") {
      options.Version = true;
      break;
    }
    if (name == "-q" || name == "--quiet") {
      options.Quiet = true;
      continue;
    }
    if (name == "-O" || name == "--optimize") {
      options.Optimize = true;
      continue;
    }
    if (name == "--every-tick") {
      options.EveryTick = true;
      continue;
    }
    if (name == "--comment-state") {
      options.CommentState = true;
      continue;
    }
    if (!takesValue) {
      // A lone "-" is no option name and falls through to the message below.
      if (name.rfind("-", 0) == 0 && name.size() > 1) return fail("unknown option " + Quoted(name));
      return fail("unexpected argument " + Quoted(name) + " (the output file goes after -o)");
    }
    const std::optional<std::string> text = value();
    if (!text) return fail("option " + Quoted(name) + " needs a value");
    if (name == "-o" || name == "--output") {
      if (text->empty()) return fail("the output file name is empty");
      options.Output = *text;
    } else if (name == "-n" || name == "--frames") {
      const std::optional<int64_t> n = Number(*text);
      if (!n || *n < 1 || *n > kMaxRecordFrames)
        return fail("the number of ticks must be a whole number from 1 to " + std::to_string(kMaxRecordFrames) +
                    ", not " + Quoted(*text));
      options.Frames = static_cast<int32_t>(*n);
    } else if (name == "--size") {
      // With no "x" the one number serves for both sides. A missing side ("x480") or a third one
      // ("1x2x3") fails in Number.
      const size_t x = text->find_first_of("xX");
      const std::optional<int64_t> w = x == std::string::npos ? Number(*text) : Number(text->substr(0, x));
      const std::optional<int64_t> h = x == std::string::npos ? w : Number(text->substr(x + 1));
      if (!w || !h || *w < 16 || *h < 16 || *w > 4096 || *h > 4096)
        return fail("the size is WIDTHxHEIGHT (or one number for a square), each 16 to 4096 pixels, not " +
                    Quoted(*text));
      options.Width = static_cast<int32_t>(*w);
      options.Height = static_cast<int32_t>(*h);
    } else if (name == "--keys") {
      // Tick 0 is shared with --at 0, so "--keys mm --at 0:c" types "mmc", in command-line order.
      AddKeys(options.Inputs, 0, *text);
    } else if (name == "--state") {
      const TParsedFigureState state = ParseFigureState(*text);
      if (!state.State) return fail("--state: " + state.Error);
      options.Start = state.State;
    } else if (name == "--view") {
      // Records that the option appeared, whatever its value: "--view 0,0" equals the default but
      // still conflicts with --state.
      viewGiven = true;
      const std::optional<TViewInput> view = View(*text);
      if (!view) return fail(ViewError(*text));
      // Only the two angles are set, so a --zoom given earlier survives.
      options.View.Y = view->Y;
      options.View.X = view->X;
    } else if (name == "--zoom") {
      viewGiven = true;
      const std::optional<long double> zoom = Zoom(*text);
      if (!zoom) return fail(ZoomError(*text));
      options.View.Zoom = *zoom;
    } else if (name == "--at") {
      const std::string forms = "--at takes TICK:KEYS, TICK:--view=Y,X or TICK:--zoom=F with TICK from 0 to " +
                                 std::to_string(kMaxRecordFrames - 1) + ", not " + Quoted(*text);
      // The first colon ends the tick; any further ones are part of the text.
      const size_t colon = text->find(':');
      const std::optional<int64_t> number = colon == std::string::npos ? std::nullopt : Number(text->substr(0, colon));
      // Compared with the overall maximum, since a later -n may still change the number of ticks;
      // the real count is checked after the loop.
      if (!number || *number >= kMaxRecordFrames) return fail(forms);
      const auto tick = static_cast<int32_t>(*number);
      const std::string what = text->substr(colon + 1);
      // A text starting with "--" is an option for the tick; any other is typed, a lone "-" too.
      if (what.rfind("--", 0) != 0) {
        AddKeys(options.Inputs, tick, what);
      } else if (what.rfind("--view=", 0) == 0) {
        const std::optional<TViewInput> view = View(std::string_view(what).substr(7));
        if (!view) return fail("--at " + std::to_string(tick) + ": " + ViewError(what.substr(7)));
        // Each view or zoom is an entry of its own, never merged, so the order among the texts
        // typed for this tick is kept.
        options.Inputs[tick].emplace_back(*view);
      } else if (what.rfind("--zoom=", 0) == 0) {
        const std::optional<long double> zoom = Zoom(std::string_view(what).substr(7));
        if (!zoom) return fail("--at " + std::to_string(tick) + ": " + ZoomError(what.substr(7)));
        options.Inputs[tick].emplace_back(TZoomInput{*zoom});
      } else {
        return fail(forms);
      }
    } else if (name == "--image") {
      // An empty name is refused because in the options it means that no image was asked for; the
      // dump folder and the trace file follow the same rule.
      if (text->empty()) return fail("the file name for --image is empty");
      options.ImageFile = *text;
    } else if (name == "--dump-frames") {
      if (text->empty()) return fail("the folder for --dump-frames is empty");
      options.DumpFolder = *text;
    } else if (name == "--trace") {
      if (text->empty()) return fail("the file name for --trace is empty");
      options.TraceFile = *text;
    }
  }
  // Checked after the loop so that the conflict is found whichever option comes first.
  if (options.Start && viewGiven)
    return fail("--state gives the view and the zoom already; change them with --at 0:--view=Y,X or --at 0:--zoom=F");
  // What is asked for before a tick that never comes would be lost without a word.
  if (const auto last = options.Inputs.rbegin(); last != options.Inputs.rend() && last->first >= options.Frames)
    return fail("--at " + std::to_string(last->first) + ": the recording has " + std::to_string(options.Frames) +
                (options.Frames == 1 ? " tick, number 0" : " ticks, numbered 0 to " + std::to_string(options.Frames - 1)));
  result.Options = options;
  return result;
}

// The limits and defaults in this text are written out by hand, so a change to the parser's ranges
// or to the defaults in TRecordOptions has to be repeated here. The raw string ends at the first
// closing parenthesis followed directly by a double quote, so the help text itself must not
// contain that pair.
std::string RecordUsage(const std::string& program) {
  return "Usage: " + program + R"( [OPTION]...
Renders the spinning figure without a window, one picture per tick of the
program (72 ms), and writes it as an animated GIF looping for ever: one frame
per change of the picture, shown for as long as the picture stays.

  -o, --output FILE      the GIF to write (default: whirlix.gif); - for standard
                         output; a pipe or a device gets the bytes straight in
  -n, --frames N         ticks to render, 1 to 32768 (default: 350, one full turn
                         of the spin); 1 writes a single picture
      --size WxH         the picture's size in pixels, each side 16 to 4096
                         (default: 403x403, the window's); one number gives a square
      --keys TEXT        the program's command characters, typed before the first
                         tick, e.g. --keys "mm c rrr"; a space pauses or resumes
      --view Y,X         the view from the start: the figure turned Y degrees about
                         the upright axis (as the Right arrow key turns it), then X
                         about the level one (as the Down arrow key does); each a
                         decimal from -100000 to 100000 (default: 0,0)
      --zoom F           the zoom from the start, a decimal from 0.25 to 4
                         (default: 1; a wheel notch or Page Up is 2^(1/4))
      --state S          start from the state S (as the page's address carries it,
                         e.g. A_w10,10,10,10_sxyz_m0_c0_p0_v0,0_z1_a0_t0): its own
                         picture first, then a tick each, running even if S is
                         paused; instead of --view and --zoom
      --image FILE       the colours of the image FILE as dots in the figure: each
                         of 216 bins (six levels a channel) that its pixels fill
                         is a dot in the bin's colour, where the weighted cube
                         has that colour, larger the more of the image it holds
      --comment-state    write the state of the first picture into the GIF as a
                         comment, to record from again with --state
      --at N:TEXT        characters typed before tick N (0 is the first tick, and
                         N must be below the number of ticks); may be given many times
      --at N:--view=Y,X  the view set before tick N, as --view gives it
      --at N:--zoom=F    the zoom set before tick N, as --zoom gives it; what is
                         given for one tick is done in the order given; a TEXT
                         starting with "--" is one of these two, so a "-" is
                         typed with --keys or in a TEXT not starting with "--"
      --dump-frames DIR  also write every tick's picture as DIR/frame-00000.ppm, ...
      --trace FILE       write one line per tick: its number, the spin angle in
                         degrees and the screen point x,y of every vertex drawn
  -O, --optimize         a smaller GIF, 2.5% to 3% below the default, found by
                         trying shorter LZW strings where they let later ones
                         grow; the same pictures, several times the processor time
      --every-tick       a frame for every tick, also while the picture stays
  -q, --quiet            no progress bar (it shows only on a terminal anyway)
  -h, --help             this text
      --version          the version

Commands:
  m                      the next figure: one tetrahedron, both, both with the
                         diagonals, the diagonals alone
  c                      the next set of vertex labels
  R r G g B b W w        the red, green, blue or white weight up or down
  x y z                  that axis turns at full or at one-third speed
  0                      weights and speeds back to the start
  space                  pause or resume; while paused the spin stays, and every
                         change (a command, a view, a zoom) is drawn at once
Other characters do nothing.

Exit status:
  0                      the GIF was written
  1                      rendering or writing failed
  2                      wrong arguments
)";
}
