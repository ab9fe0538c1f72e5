// The timer component over the real event loop.
#include "Timer.h"

#include "Application.h"
#include "Errors.h"
#include "MessageLoop.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Drives TTimer by pumping the message loop. Where a tick is expected, the wait ends as soon as it
// comes, with 2000 ms as the limit; where none may come, the loop runs for a fixed time.
TEST(Timer, FiresWithItselfAsSenderWhileEnabled) {
  TTimer timer(nullptr);
  timer.SetInterval(10);
  int ticks = 0;
  TObject* sender = nullptr;
  timer.SetOnTimer([&](TObject* s) {
    ++ticks;
    sender = s;
  });
  EXPECT_TRUE(timer.Enabled());  // a new timer runs
  ASSERT_TRUE(ProcessMessagesUntil([&] { return ticks >= 2; }, 2000));
  EXPECT_EQ(sender, &timer);
  timer.SetEnabled(false);
  const int stopped = ticks;
  // Six intervals go by, enough for a timer still running to show itself.
  ProcessMessagesFor(60);
  EXPECT_EQ(ticks, stopped);
  timer.SetEnabled(true);
  EXPECT_TRUE(ProcessMessagesUntil([&] { return ticks > stopped; }, 2000));
}

TEST(Timer, AnOwnerTakesItsTimerAlong) {
  auto owner = std::make_unique<TComponent>(nullptr);
  // The owner deletes the timer; the reference only watches it and turns false once it is gone.
  TComponentRef<TTimer> timer(new TTimer(owner.get()));
  ASSERT_TRUE(timer);
  owner.reset();
  EXPECT_FALSE(timer);
}

TEST(Timer, NothingFiresWithoutAHandlerOrInterval) {
  TTimer timer(nullptr);
  timer.SetInterval(0);
  int ticks = 0;
  timer.SetOnTimer([&](TObject*) { ++ticks; });
  ProcessMessagesFor(30);
  EXPECT_EQ(ticks, 0);
}

}  // namespace

namespace {

TEST(Timer, AnErrorInTheHandlerGoesToTheApplication) {
  std::vector<std::string> shown;
  Application().SetOnException([&](const std::exception& e) { shown.push_back(e.what()); });
  TTimer timer(nullptr);
  timer.SetInterval(5);
  timer.SetOnTimer([&](TObject*) {
    // Stopping before the throw keeps further ticks from adding errors, so exactly one is expected
    // below.
    timer.SetEnabled(false);
    throw ERangeError();
  });
  EXPECT_TRUE(ProcessMessagesUntil([&] { return !shown.empty(); }, 2000));
  // The handler refers to the local list, so it must be removed before the test returns.
  Application().SetOnException(nullptr);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], "Range check error");
}

}  // namespace
