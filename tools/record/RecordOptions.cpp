#include "RecordOptions.h"

#include <charconv>

namespace {

// A whole decimal number from first to last; no sign, no spaces, nothing after it.
std::optional<int64_t> Number(std::string_view text) {
  int64_t value = 0;
  if (text.empty() || text.size() > 12) return std::nullopt;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
  return value;
}

// An argument as a message shows it: in quotes, with line breaks and other control characters
// written out, so that the message stays one line.
std::string Quoted(const std::string& text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string quoted = "'";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\n') quoted += "\\n";
    else if (c == '\r') quoted += "\\r";
    else if (c == '\t') quoted += "\\t";
    else if (byte < 0x20 || byte == 0x7F) quoted += std::string{'\\', 'x', kHex[byte >> 4], kHex[byte & 15]};
    else quoted += c;
  }
  return quoted + "'";
}

}  // namespace

TParsedOptions ParseRecordOptions(const std::vector<std::string>& args) {
  TRecordOptions options;
  TParsedOptions result;
  const auto fail = [&result](std::string message) {
    result.Error = std::move(message);
    return result;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> inlineValue;
    if (name.rfind("--", 0) == 0) {
      if (const size_t eq = name.find('='); eq != std::string::npos) {
        inlineValue = name.substr(eq + 1);
        name.resize(eq);
      }
    }
    const auto value = [&]() -> std::optional<std::string> {
      if (inlineValue) return inlineValue;
      if (i + 1 >= args.size()) return std::nullopt;
      return args[++i];
    };
    const bool takesValue = name == "-o" || name == "--output" || name == "-n" || name == "--frames" ||
                            name == "--size" || name == "--keys" || name == "--at" || name == "--dump-frames" ||
                            name == "--trace";
    if (!takesValue && inlineValue) return fail("option " + Quoted(name) + " takes no value");
    if (name == "-h" || name == "--help") {
      options.Help = true;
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
    if (!takesValue) {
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
      const size_t x = text->find_first_of("xX");
      const std::optional<int64_t> w = x == std::string::npos ? Number(*text) : Number(text->substr(0, x));
      const std::optional<int64_t> h = x == std::string::npos ? w : Number(text->substr(x + 1));
      if (!w || !h || *w < 16 || *h < 16 || *w > 4096 || *h > 4096)
        return fail("the size is WIDTHxHEIGHT (or one number for a square), each 16 to 4096 pixels, not " +
                    Quoted(*text));
      options.Width = static_cast<int32_t>(*w);
      options.Height = static_cast<int32_t>(*h);
    } else if (name == "--keys") {
      options.Keys[0] += *text;
    } else if (name == "--at") {
      const size_t colon = text->find(':');
      const std::optional<int64_t> tick = colon == std::string::npos ? std::nullopt : Number(text->substr(0, colon));
      if (!tick || *tick >= kMaxRecordFrames)
        return fail("--at takes TICK:KEYS with TICK from 0 to " + std::to_string(kMaxRecordFrames - 1) + ", not " +
                    Quoted(*text));
      options.Keys[static_cast<int32_t>(*tick)] += text->substr(colon + 1);
    } else if (name == "--dump-frames") {
      if (text->empty()) return fail("the folder for --dump-frames is empty");
      options.DumpFolder = *text;
    } else if (name == "--trace") {
      if (text->empty()) return fail("the file name for --trace is empty");
      options.TraceFile = *text;
    }
  }
  // A key typed before a tick that never comes would be lost without a word.
  if (const auto last = options.Keys.rbegin(); last != options.Keys.rend() && last->first >= options.Frames)
    return fail("--at " + std::to_string(last->first) + ": the recording has " + std::to_string(options.Frames) +
                (options.Frames == 1 ? " tick, number 0" : " ticks, numbered 0 to " + std::to_string(options.Frames - 1)));
  result.Options = options;
  return result;
}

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
      --at N:TEXT        characters typed before tick N (0 is the first tick, and
                         N must be below the number of ticks); may be given many times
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
  space                  pause or resume; while paused the picture stays
Other characters do nothing.

Exit status:
  0                      the GIF was written
  1                      rendering or writing failed
  2                      wrong arguments
)";
}
