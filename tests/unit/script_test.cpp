// The scripted game's steps for screens and clocks (app/script.h): the help
// pages, the daily on a pinned clock, and the caller's clock going on after.
#include <gtest/gtest.h>

#include <string>

#include "app/script.h"
#include "midend/daily_play.h"
#include "game/day.h"
#include "midend/interface.h"
#include "game/state.h"
#include "tests/support/test_screen.h"

namespace {

struct ScreenCase {
    const char* script;
    ScreenState screen;
    int32_t page;
};

TEST(Script, HelpStepsTurnThePages)
{
    const ScreenCase cases[] = {
        {"help", Help, 0},
        {"help forward forward", Help, 2},
        {"help forward forward back", Help, 1},
        {"help forward menu", Menu, 0},
    };
    for (const ScreenCase& c : cases) {
        SCOPED_TRACE(c.script);
        TestScreen q;
        ASSERT_TRUE(playScript(q.m, q.p, q.now, 1, c.script));
        EXPECT_EQ(q.m.game.screen, c.screen);
        if (c.screen == Help) {
            EXPECT_EQ(q.m.ui.pageIndex, c.page);
        }
    }
}

TEST(Script, ClockPinsTheDailyDayForTheScriptOnly)
{
    const int64_t pinned = 1797100000;  // a day of the daily boards
    TestScreen q;
    q.now = Now{500000, 1234567890};
    ASSERT_TRUE(playScript(q.m, q.p, q.now, 1, "clock:" + std::to_string(pinned) + " daily t5"));
    EXPECT_TRUE(q.m.daily.active);
    EXPECT_EQ(q.m.daily.day, dayOfUnixTime(pinned));
    // Play goes on at the caller's time, not the script's.
    EXPECT_EQ(q.m.game.lastTick, q.now.ticks);
}

TEST(Script, DailyDaysStartAsOnAFirstRun)
{
    TestScreen q;
    ASSERT_TRUE(playScript(q.m, q.p, q.now, 1, "clock:1797100000 daily playout"));
    ASSERT_FALSE(q.m.daily.days.empty());
    ASSERT_TRUE(playScript(q.m, q.p, q.now, 1, "t1"));
    EXPECT_TRUE(q.m.daily.days.empty());
    EXPECT_FALSE(q.m.daily.active);
}

TEST(Script, MalformedClockIsRefused)
{
    for (const char* script : {"clock:", "clock:12x", "clock:abc"}) {
        SCOPED_TRACE(script);
        TestScreen q;
        EXPECT_FALSE(playScript(q.m, q.p, q.now, 1, script));
    }
}
}  // namespace
