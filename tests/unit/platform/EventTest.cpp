/*
 * Checks signalling through timed waits: a zero timeout only polls, and WaitAny gives the index of
 * a signalled object or -1 when the time runs out.
 */
#include "platform/Event.h"
#include "platform/WaitableTimer.h"

#include <gtest/gtest.h>

#include <thread>

TEST(Event, ManualResetStaysSetUntilReset) {
    Event e(Event::ResetMode::Manual);
    EXPECT_FALSE(e.IsSet());
    e.Set();
    EXPECT_TRUE(e.Wait(0));
    EXPECT_TRUE(e.Wait(0));
    e.Reset();
    EXPECT_FALSE(e.Wait(0));
}

TEST(Event, AutoResetIsTakenByOneWait) {
    Event e(Event::ResetMode::Auto);
    e.Set();
    // Sets are not counted: the first wait takes the signal, and the next finds nothing.
    e.Set();
    EXPECT_TRUE(e.Wait(0));
    EXPECT_FALSE(e.Wait(0));
}

TEST(WaitAny, ReturnsTheLowestSignalledIndex) {
    Event a, b, c;
    b.Set();
    c.Set();
    EXPECT_EQ(WaitAny({&a, &b, &c}, 0), 1);
    a.Set();
    EXPECT_EQ(WaitAny({&a, &b, &c}, 0), 0);
}

TEST(WaitAny, TimesOutAndWakesFromAnotherThread) {
    Event a, b;
    EXPECT_EQ(WaitAny({&a, &b}, 20), -1);
    // b may be set before or after the wait begins; both give index 1.
    std::thread setter([&] { b.Set(); });
    EXPECT_EQ(WaitAny({&a, &b}, 5000), 1);
    setter.join();
}

TEST(WaitableTimer, FiresPeriodicallyAndStopsWhenCancelled) {
    WaitableTimer t;
    ASSERT_TRUE(t.IsValid());
    Event stop;
    ASSERT_TRUE(t.Set(5, 5));
    EXPECT_EQ(WaitAny({&stop, &t}, 2000), 1);
    EXPECT_EQ(WaitAny({&stop, &t}, 2000), 1);
    t.Cancel();
    EXPECT_EQ(WaitAny({&stop, &t}, 30), -1);
}
