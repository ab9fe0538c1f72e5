// The recorder's command line: what it accepts, and the one-line message for what it refuses.
#include "RecordOptions.h"

#include <gtest/gtest.h>

namespace {

using TArgs = std::vector<std::string>;
using namespace std::string_literals;

TEST(RecordOptions, DefaultsAreTheWindowsPictureAndOneTurn) {
  const TParsedOptions p = ParseRecordOptions({});
  ASSERT_TRUE(p.Options) << p.Error;
  EXPECT_EQ(p.Options->Output, "whirlix.gif");
  EXPECT_EQ(p.Options->Frames, 350);
  EXPECT_EQ(p.Options->Width, 403);
  EXPECT_EQ(p.Options->Height, 403);
  EXPECT_TRUE(p.Options->Keys.empty());
  EXPECT_FALSE(p.Options->Quiet);
  EXPECT_FALSE(p.Options->Optimize) << "the greedy coder unless asked";
  EXPECT_FALSE(p.Options->EveryTick) << "one frame per change unless asked";
}

TEST(RecordOptions, EveryOptionIsRead) {
  const TParsedOptions p =
      ParseRecordOptions({"-o", "out.gif", "--frames=12", "--size", "320x200", "--keys", "mm c", "--at", "5:rr",
                          "--at=5: ", "--keys=x", "--dump-frames", "frames", "--trace", "t.txt", "-q", "-O",
                          "--every-tick"});
  ASSERT_TRUE(p.Options) << p.Error;
  const TRecordOptions& o = *p.Options;
  EXPECT_EQ(o.Output, "out.gif");
  EXPECT_EQ(o.Frames, 12);
  EXPECT_EQ(o.Width, 320);
  EXPECT_EQ(o.Height, 200);
  EXPECT_EQ(o.Keys.at(0), "mm cx");  // --keys twice: typed one after the other
  EXPECT_EQ(o.Keys.at(5), "rr ");
  EXPECT_EQ(o.DumpFolder, "frames");
  EXPECT_EQ(o.TraceFile, "t.txt");
  EXPECT_TRUE(o.Quiet);
  EXPECT_TRUE(o.Optimize);
  EXPECT_TRUE(o.EveryTick);
  EXPECT_TRUE(ParseRecordOptions({"--optimize"}).Options->Optimize);
}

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

TEST(RecordOptions, KeysUpToTheLastTickAreTaken) {
  const TParsedOptions p = ParseRecordOptions({"--at", "9:m", "-n", "10", "--keys", "c"});
  ASSERT_TRUE(p.Options) << p.Error;
  EXPECT_EQ(p.Options->Keys.at(9), "m");
  EXPECT_EQ(p.Options->Keys.at(0), "c");
  EXPECT_TRUE(ParseRecordOptions({"-n", "1", "--keys", "mm"}).Options) << "--keys go before tick 0, which every recording has";
}

// What --help says of the limits is what the reading holds to.
TEST(RecordOptions, HelpGivesTheLimits) {
  const std::string usage = RecordUsage("whirlix-record");
  EXPECT_NE(usage.find("1 to 32768"), std::string::npos);
  EXPECT_NE(usage.find("16 to 4096"), std::string::npos);
}

TEST(RecordOptions, HelpAndVersionStopTheReading) {
  EXPECT_TRUE(ParseRecordOptions({"--help", "--bogus"}).Options->Help);
  EXPECT_TRUE(ParseRecordOptions({"-h"}).Options->Help);
  EXPECT_TRUE(ParseRecordOptions({"--version"}).Options->Version);
}

struct TRefusal {
  TArgs Args;
  std::string Says;
};

TEST(RecordOptions, WrongArgumentsAreRefusedWithAOneLineMessage) {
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
      {{"--trace="}, "empty"},
      // Control characters in a quoted argument are written out: the message stays one line.
      {{"--bad\nname"}, "unknown option '--bad\\nname'"},
      {{"a\r\tb"}, "unexpected argument 'a\\r\\tb'"},
      {{"--frames", std::string("1\0\x1b", 3)}, "not '1\\x00\\x1b'"},
      {{"-o"s + "\x7f"}, "unknown option '-o\\x7f'"},
  };
  for (const TRefusal& c : cases) {
    const TParsedOptions p = ParseRecordOptions(c.Args);
    EXPECT_FALSE(p.Options) << c.Args.front();
    EXPECT_NE(p.Error.find(c.Says), std::string::npos) << "got: " << p.Error;
    EXPECT_EQ(p.Error.find('\n'), std::string::npos) << p.Error;
    EXPECT_EQ(p.Error.find('\r'), std::string::npos) << p.Error;
  }
}

}  // namespace
