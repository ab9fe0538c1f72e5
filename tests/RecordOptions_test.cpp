// The recorder's command line: what it accepts, and the one-line message for what it refuses.
#include "RecordOptions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

// How a failed comparison shows what is done before a tick.
void PrintTo(const TTickInput& input, std::ostream* out) {
  // GoogleTest finds PrintTo through the argument's own types, so it stands outside the unnamed
  // namespace below. The input is a variant and get_if gives null for each alternative it does not
  // hold, so one of the three lines prints.
  if (const auto* keys = std::get_if<std::string>(&input)) *out << "keys '" << *keys << "'";
  // Y comes before X, the order in which --view takes them, so a failure reads like the argument
  // that caused it.
  if (const auto* view = std::get_if<TViewInput>(&input)) *out << "view " << view->Y << "," << view->X;
  if (const auto* zoom = std::get_if<TZoomInput>(&input)) *out << "zoom " << zoom->Zoom;
}

namespace {

using TArgs = std::vector<std::string>;
using namespace std::string_literals;

// An empty argument list is a valid command line: the result holds options, and each field read
// here has the value it keeps when no argument sets it.
TEST(RecordOptions, DefaultsAreTheWindowsPictureAndOneTurn) {
  const TParsedOptions p = ParseRecordOptions({});
  // ASSERT, not EXPECT: the lines below dereference Options, which is empty after a refusal. The
  // parser's own message is then the one shown.
  ASSERT_TRUE(p.Options) << p.Error;
  EXPECT_EQ(p.Options->Output, "whirlix.gif");
  // 350 ticks are numbered 0 to 349, which is why the refusals further down include --at 350 with
  // no --frames given.
  EXPECT_EQ(p.Options->Frames, 350);
  EXPECT_EQ(p.Options->Width, 403);
  EXPECT_EQ(p.Options->Height, 403);
  EXPECT_TRUE(p.Options->Inputs.empty());
  // Compared with a default-built TFigureView and not with numbers, so the test follows the type's
  // defaults if they change.
  EXPECT_EQ(p.Options->View, TFigureView{}) << "the engine's own view";
  EXPECT_FALSE(p.Options->Quiet);
  EXPECT_FALSE(p.Options->Optimize) << "the greedy coder unless asked";
  EXPECT_FALSE(p.Options->EveryTick) << "one frame per change unless asked";
}

// Values are given both as the next argument and after an equals sign, and repeated options are
// mixed in between others. The command line has to be taken as a whole, since later arguments add
// to what earlier ones left.
TEST(RecordOptions, EveryOptionIsRead) {
  // Tick 0 gathers "mm c" and then "x" from the two --keys, though both --at stand between them.
  // Tick 5 gathers "rr" and then a single space, since a space after the colon is a key to type
  // and is not trimmed.
  const TParsedOptions p =
      ParseRecordOptions({"-o", "out.gif", "--frames=12", "--size", "320x200", "--keys", "mm c", "--at", "5:rr",
                          "--at=5: ", "--keys=x", "--dump-frames", "frames", "--trace", "t.txt", "-q", "-O",
                          "--every-tick", "--view", "15,-10", "--zoom=1.5"});
  ASSERT_TRUE(p.Options) << p.Error;
  // A reference into p, which stays alive to the end of the test.
  const TRecordOptions& o = *p.Options;
  EXPECT_EQ(o.Output, "out.gif");
  EXPECT_EQ(o.Frames, 12);
  EXPECT_EQ(o.Width, 320);
  EXPECT_EQ(o.Height, 200);
  // --keys twice: typed one after the other.
  EXPECT_EQ(o.Inputs, (TTickInputs{{0, {"mm cx"}}, {5, {"rr "}}}));
  // One TFigureView holds what two options give: the degrees about Y and X from --view, and the
  // zoom from --zoom as its third number.
  EXPECT_EQ(o.View, (TFigureView{15.0L, -10.0L, 1.5L}));
  EXPECT_EQ(o.DumpFolder, "frames");
  EXPECT_EQ(o.TraceFile, "t.txt");
  EXPECT_TRUE(o.Quiet);
  EXPECT_TRUE(o.Optimize);
  EXPECT_TRUE(o.EveryTick);
  EXPECT_TRUE(ParseRecordOptions({"--optimize"}).Options->Optimize);
  // Without --state there is no start state at all, not a default one, so a caller can tell the
  // two apart.
  EXPECT_FALSE(o.Start);
  EXPECT_FALSE(o.CommentState);
}

// A state to start from, checked as every state is; the keys and inputs at ticks still go with it.
TEST(RecordOptions, AStateIsReadWholeAndTheCommentOnlyWhenAsked) {
  // The text is already written as FormatFigureState writes it. That is what lets the test compare
  // the text after a round trip with the one it passed in.
  const std::string text = "A_w12,9,10,10_syz_m2_c1_p1_v-37.25,12_z1.5_a200.6_t200";
  // A start --zoom beside --state is refused, because the state already carries one. The zoom at
  // tick 3 is an input during the recording, so it is accepted.
  const TParsedOptions p = ParseRecordOptions({"--state", text, "--comment-state", "--keys", "m", "--at", "3:--zoom=2"});
  ASSERT_TRUE(p.Options) << p.Error;
  ASSERT_TRUE(p.Options->Start);
  EXPECT_EQ(FormatFigureState(*p.Options->Start), text);
  EXPECT_TRUE(p.Options->CommentState);
  // The key from --keys lands at tick 0 even with a state given. The state does not replace the
  // inputs, and it adds none of its own.
  EXPECT_EQ(p.Options->Inputs, (TTickInputs{{0, {"m"}}, {3, {TZoomInput{2.0L}}}}));
  EXPECT_TRUE(ParseRecordOptions({"--state=" + text}).Options->Start);
  EXPECT_EQ(ParseRecordOptions({"--image", "photo.jpg"}).Options->ImageFile, "photo.jpg");
  EXPECT_EQ(ParseRecordOptions({}).Options->ImageFile, "") << "no image unless asked";
}

// Both ends of each range belong to it: 1 and 32768 ticks, 16 and 4096 pixels. The refusals below
// take the values just outside, so a limit that moves has to move in both tests.
TEST(RecordOptions, OneNumberMakesASquareAndTheLimitsAreAccepted) {
  for (const auto& [args, frames, side] : std::vector<std::tuple<TArgs, int, int>>{
           {{"--size", "16", "-n", "1"}, 1, 16},
           {{"--size", "4096", "--frames", "32768"}, 32768, 4096},
       }) {
    const TParsedOptions p = ParseRecordOptions(args);
    ASSERT_TRUE(p.Options) << p.Error;
    EXPECT_EQ(p.Options->Frames, frames);
    EXPECT_EQ(p.Options->Width, side);
    EXPECT_EQ(p.Options->Height, side);
  }
}

// With ten ticks the last is number 9. Here --at comes before -n, so its tick can be held against
// the count only once all arguments are read; checking at once would use the default 350.
TEST(RecordOptions, KeysUpToTheLastTickAreTaken) {
  const TParsedOptions p = ParseRecordOptions({"--at", "9:m", "-n", "10", "--keys", "c"});
  ASSERT_TRUE(p.Options) << p.Error;
  EXPECT_EQ(p.Options->Inputs, (TTickInputs{{0, {"c"}}, {9, {"m"}}}));
  // One tick leaves only tick 0, the lowest count allowed, and --keys still has a place there.
  EXPECT_TRUE(ParseRecordOptions({"-n", "1", "--keys", "mm"}).Options) << "--keys go before tick 0, which every recording has";
}

// A view and a zoom are decimals: the value of their digits, the limits included.
TEST(RecordOptions, ViewAndZoomAreReadAsTheirDigitsSay) {
  // Signs, leading zeros and a point with digits on one side only are all accepted. Trailing zeros
  // do not count towards the eighteen digits: 100000 followed by a long row of zeros is still
  // read, while nineteen significant digits are refused further down.
  const struct {
    const char* View;
    const char* Zoom;
    TFigureView Read;
  } cases[] = {
      {"0,0", "1", {0.0L, 0.0L, 1.0L}},
      {"15,-10", "1.5", {15.0L, -10.0L, 1.5L}},
      {"-30.1,+0.001", "0.3", {-30.1L, 0.001L, 0.3L}},
      {"100000,-100000", "4", {100000.0L, -100000.0L, 4.0L}},
      {"-100000.000,100000.0000000000000000000000000", "0.25", {-100000.0L, 100000.0L, 0.25L}},
      {".5,2.", "4.000", {0.5L, 2.0L, 4.0L}},
      {"007.50,-0", "00.5", {7.5L, 0.0L, 0.5L}},
      // Eighteen digits, and the most after the point: each the long double nearest the text.
      {"12345.6789012345678,0.000000000000000000000000001", "1.18920711500272107", {12345.6789012345678L, 1e-27L, 1.18920711500272107L}},
  };
  for (const auto& c : cases) {
    const TParsedOptions p = ParseRecordOptions({"--view", c.View, "--zoom", c.Zoom});
    ASSERT_TRUE(p.Options) << c.View << " " << c.Zoom << ": " << p.Error;
    // Exact equality on long doubles, with no tolerance: the parsed value must be the very one the
    // compiler makes of the same digits. A detour through double would lose the last places of the
    // eighteen-digit cases.
    EXPECT_EQ(p.Options->View, c.Read) << c.View << " " << c.Zoom;
  }
  const TParsedOptions zero = ParseRecordOptions({"--view", "-0,-0.000"});
  ASSERT_TRUE(zero.Options) << zero.Error;
  // Equality cannot see this, since -0.0 == 0.0 holds, so the "-0" in the table above would pass
  // with either sign. Only signbit tells them apart.
  EXPECT_FALSE(std::signbit(zero.Options->View.Y) || std::signbit(zero.Options->View.X)) << "a negative zero is zero";
  // View and zoom are replaced separately: the second --view leaves the zoom of 2 standing until
  // --zoom=3 replaces that too.
  const TParsedOptions last = ParseRecordOptions({"--view=1,2", "--zoom", "2", "--view", "3,4", "--zoom=3"});
  ASSERT_TRUE(last.Options) << last.Error;
  EXPECT_EQ(last.Options->View, (TFigureView{3.0L, 4.0L, 3.0L})) << "the last given counts";
}

// What --at gives for a tick is done in the order given, --keys at tick 0 among it; characters
// typed one after the other are one text; a text from "--" on is a view or a zoom, any other is
// typed, a "-" too.
TEST(RecordOptions, InputsAtATickKeepTheirOrder) {
  // Only neighbouring texts at one tick join: at tick 0 "m", a view, "c" and "r" become "m", the
  // view, "cr". An option for another tick does not part them, so "mm" and "c" at tick 2 give
  // "mmc". Each argument is judged alone, so "-", "-" and "-view" are typed as "---view" although
  // the joined text starts with two dashes. "4:" types nothing, yet tick 4 keeps an entry with an
  // empty list.
  const struct {
    TArgs Args;
    TTickInputs Inputs;
  } cases[] = {
      {{"--at", "5:--view=30,0"}, {{5, {TViewInput{30.0L, 0.0L}}}}},
      {{"--at=5:--zoom=0.5"}, {{5, {TZoomInput{0.5L}}}}},
      {{"--at", "3:m", "--at", "3:--zoom=2", "--at", "3:c", "--at", "3:--view=1,-2", "--at", "3:x"},
       {{3, {"m", TZoomInput{2.0L}, "c", TViewInput{1.0L, -2.0L}, "x"}}}},
      {{"--keys", "m", "--at", "0:--view=5,5", "--keys", "c", "--at", "0:r"}, {{0, {"m", TViewInput{5.0L, 5.0L}, "cr"}}}},
      {{"--at", "2:mm", "--at", "1:--zoom=2", "--at", "2:c"}, {{1, {TZoomInput{2.0L}}}, {2, {"mmc"}}}},
      {{"--at", "4:-", "--at", "4:-", "--at", "4:-view"}, {{4, {"---view"}}}},
      {{"--at", "4:", "--at", "6:--view=0,0"}, {{4, {}}, {6, {TViewInput{0.0L, 0.0L}}}}},
  };
  for (const auto& c : cases) {
    const TParsedOptions p = ParseRecordOptions(c.Args);
    ASSERT_TRUE(p.Options) << c.Args[1] << ": " << p.Error;
    EXPECT_EQ(p.Options->Inputs, c.Inputs) << c.Args[1];
    // Holds for the cases at tick 0 too: a view given through --at goes among the inputs and
    // leaves the start view as it was.
    EXPECT_EQ(p.Options->View, TFigureView{}) << "a view at a tick is not the start view";
  }
}

// What --help says of the limits is what the reading holds to.
TEST(RecordOptions, HelpGivesTheLimits) {
  // The ranges are looked for as plain text, in the same numbers the accepting and refusing tests
  // use. Changing a limit in the parser alone leaves the help behind, and changing the wording of
  // a range fails here.
  const std::string usage = RecordUsage("whirlix-record");
  EXPECT_NE(usage.find("1 to 32768"), std::string::npos);
  EXPECT_NE(usage.find("16 to 4096"), std::string::npos);
  EXPECT_NE(usage.find("-100000 to 100000"), std::string::npos);
  EXPECT_NE(usage.find("0.25 to 4"), std::string::npos);
  for (const char* option : {"--view Y,X", "--zoom F", "--at N:--view=Y,X", "--at N:--zoom=F"})
    EXPECT_NE(usage.find(option), std::string::npos) << option;
}

TEST(RecordOptions, HelpAndVersionStopTheReading) {
  // "--bogus" would be refused by itself. Coming after --help it is never reached, so options come
  // back with Help set and no error.
  EXPECT_TRUE(ParseRecordOptions({"--help", "--bogus"}).Options->Help);
  EXPECT_TRUE(ParseRecordOptions({"-h"}).Options->Help);
  EXPECT_TRUE(ParseRecordOptions({"--version"}).Options->Version);
}

// Says is a piece of the message, not the whole of it, so a case can pin only the part that
// matters, often just the quoted value.
struct TRefusal {
  TArgs Args;
  std::string Says;
};

TEST(RecordOptions, WrongArgumentsAreRefusedWithAOneLineMessage) {
  // Numbers must be read to their end and within range: "12abc" is not 12, and twenty nines must
  // not wrap round to something acceptable. Tick 32768 fails on the form of --at, being above any
  // possible tick, while tick 400 of 10 is well formed and fails on the count. --state clashes
  // with --view or --zoom in either order. The string with "\0" gives its length of 3, since
  // otherwise it would end at the zero byte.
  const std::vector<TRefusal> cases = {
      {{"--frobnicate"}, "unknown option '--frobnicate'"},
      {{"-x"}, "unknown option '-x'"},
      {{"out.gif"}, "unexpected argument 'out.gif'"},
      {{"--frames", "0"}, "from 1 to 32768, not '0'"},
      {{"--frames", "32769"}, "not '32769'"},
      {{"--frames", "-5"}, "not '-5'"},
      {{"--frames", "12abc"}, "not '12abc'"},
      {{"--frames", ""}, "not ''"},
      {{"--frames", "99999999999999999999"}, "not '99999999999999999999'"},
      {{"--frames"}, "option '--frames' needs a value"},
      {{"-o"}, "needs a value"},
      {{"-o", ""}, "output file name is empty"},
      {{"--size", "15x100"}, "16 to 4096 pixels"},
      {{"--size", "100x"}, "16 to 4096 pixels"},
      {{"--size", "4097"}, "16 to 4096 pixels"},
      {{"--at", "5"}, "TICK:KEYS"},
      {{"--at", "x:m"}, "TICK:KEYS"},
      {{"--at", "32768:m"}, "TICK:KEYS"},
      // A tick the recording never reaches, before or after the tick count is given.
      {{"--at", "400:x", "-n", "10"}, "--at 400: the recording has 10 ticks, numbered 0 to 9"},
      {{"-n", "10", "--at", "10:x"}, "--at 10: the recording has 10 ticks, numbered 0 to 9"},
      {{"--at", "350:x"}, "--at 350: the recording has 350 ticks, numbered 0 to 349"},
      {{"--frames", "1", "--at", "1: "}, "--at 1: the recording has 1 tick, number 0"},
      {{"--quiet=yes"}, "takes no value"},
      {{"--every-tick=1"}, "takes no value"},
      {{"--optimize=2"}, "option '--optimize' takes no value"},
      {{"--dump-frames", ""}, "empty"},
      // A state is refused with the state's own reason; the view and the zoom are the state's.
      {{"--state", "A_w10,10,10,10_sxyz_m0_c3_p0_v0,0_z1_a0_t0"},
       "--state: not a state of the figure: the label set 'c3' is not one of 0, 1, 2"},
      {{"--state"}, "option '--state' needs a value"},
      {{"--state="}, "--state: not a state of the figure: the text is empty"},
      {{"--state", "A_w10,10,10,10_sxyz_m0_c0_p0_v0,0_z1_a0_t0", "--view", "1,2"}, "--state gives the view and the zoom"},
      {{"--zoom", "2", "--state", "A_w10,10,10,10_sxyz_m0_c0_p0_v0,0_z1_a0_t0"}, "--at 0:--zoom=F"},
      {{"--comment-state=1"}, "option '--comment-state' takes no value"},
      {{"--image", ""}, "the file name for --image is empty"},
      {{"--image"}, "option '--image' needs a value"},
      {{"--trace="}, "empty"},
      // A view is two decimals of at most 100000 degrees either way, a zoom one from 0.25 to 4:
      // the message names the option and quotes the value.
      {{"--view", "30"}, "--view takes Y,X, the degrees about Y and about X, each a decimal from -100000 to "
                         "100000, not '30'"},
      {{"--view", "30,"}, "--view takes Y,X"},
      {{"--view", ",5"}, "not ',5'"},
      {{"--view", "1,2,3"}, "not '1,2,3'"},
      {{"--view", "abc,0"}, "not 'abc,0'"},
      {{"--view", "1e3,0"}, "not '1e3,0'"},
      {{"--view", "inf,0"}, "not 'inf,0'"},
      {{"--view", "0,nan"}, "not '0,nan'"},
      {{"--view", "0x10,0"}, "not '0x10,0'"},
      {{"--view", "1..2,0"}, "not '1..2,0'"},
      {{"--view", "1.2.3,0"}, "not '1.2.3,0'"},
      {{"--view", "--5,0"}, "not '--5,0'"},
      {{"--view", "+-5,0"}, "not '+-5,0'"},
      {{"--view", "-,0"}, "not '-,0'"},
      {{"--view", ".,0"}, "not '.,0'"},
      {{"--view", " 1,0"}, "not ' 1,0'"},
      {{"--view", "1 ,0"}, "not '1 ,0'"},
      {{"--view", "1;0"}, "not '1;0'"},
      {{"--view", "100000.001,0"}, "not '100000.001,0'"},
      {{"--view", "0,-100001"}, "not '0,-100001'"},
      {{"--view", "99999999999999999999,0"}, "not '99999999999999999999,0'"},
      {{"--view", "0.1234567890123456789,0"}, "not '0.1234567890123456789,0'"},  // nineteen digits
      {{"--view", "0,0.0000000000000000000000000001"}, "not '0,0.0000000000000000000000000001'"},
      {{"--view", "1,0\n"}, "not '1,0\\n'"},
      {{"--view="}, "not ''"},
      {{"--view"}, "option '--view' needs a value"},
      {{"--zoom", "5"}, "--zoom takes a decimal from 0.25 to 4, not '5'"},
      {{"--zoom", "4.001"}, "not '4.001'"},
      {{"--zoom", "0.24"}, "not '0.24'"},
      {{"--zoom", "0"}, "not '0'"},
      {{"--zoom", "-1"}, "not '-1'"},
      {{"--zoom", "1,5"}, "not '1,5'"},
      {{"--zoom", "2x"}, "not '2x'"},
      {{"--zoom", "nan"}, "not 'nan'"},
      {{"--zoom=1e0"}, "not '1e0'"},
      {{"--zoom", ""}, "not ''"},
      {{"--zoom"}, "option '--zoom' needs a value"},
      // At a tick, the same values refused, with the tick; options other than those two refused.
      {{"--at", "5:--view=abc"}, "--at 5: --view takes Y,X, the degrees about Y and about X, each a decimal from "
                                 "-100000 to 100000, not 'abc'"},
      {{"--at", "5:--view=200000,0"}, "--at 5: --view takes Y,X"},
      {{"--at", "7:--zoom=9"}, "--at 7: --zoom takes a decimal from 0.25 to 4, not '9'"},
      {{"--at", "7:--zoom="}, "--at 7: --zoom takes a decimal from 0.25 to 4, not ''"},
      {{"--at", "5:--view"}, "--at takes TICK:KEYS, TICK:--view=Y,X or TICK:--zoom=F with TICK from 0 to 32767, "
                             "not '5:--view'"},
      {{"--at", "5:--zoom 2"}, "not '5:--zoom 2'"},
      {{"--at", "5:--frames=3"}, "not '5:--frames=3'"},
      {{"--at", "5:--"}, "not '5:--'"},
      {{"--at", "-1:--view=1,1"}, "not '-1:--view=1,1'"},
      {{"--at", "20:--view=1,1", "-n", "10"}, "--at 20: the recording has 10 ticks, numbered 0 to 9"},
      {{"-n", "10", "--at", "10:--zoom=2"}, "--at 10: the recording has 10 ticks, numbered 0 to 9"},
      // Control characters in a quoted argument are written out: the message stays one line.
      {{"--bad\nname"}, "unknown option '--bad\\nname'"},
      {{"a\r\tb"}, "unexpected argument 'a\\r\\tb'"},
      {{"--frames", std::string("1\0\x1b", 3)}, "not '1\\x00\\x1b'"},
      {{"-o"s + "\x7f"}, "unknown option '-o\\x7f'"},
  };
  for (const TRefusal& c : cases) {
    const TParsedOptions p = ParseRecordOptions(c.Args);
    // EXPECT lets the loop go on, so one run shows every case that fails. Many cases share their
    // first argument, so the message printed by the next check helps tell them apart.
    EXPECT_FALSE(p.Options) << c.Args.front();
    EXPECT_NE(p.Error.find(c.Says), std::string::npos) << "got: " << p.Error;
    // A real line break must not appear even where the argument held one: the cases with "\\n"
    // expect a backslash and a letter in its place.
    EXPECT_EQ(p.Error.find('\n'), std::string::npos) << p.Error;
    EXPECT_EQ(p.Error.find('\r'), std::string::npos) << p.Error;
  }
}

}  // namespace
