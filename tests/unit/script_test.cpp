// The scripted game's steps for screens and clocks (app/script.h): the help
// pages, the daily on a pinned clock, and the wall clock given back after.
#include <gtest/gtest.h>

#include <string>

#include "app/script.h"
#include "game/clock.h"
#include "midend/daily_play.h"
#include "game/day.h"
#include "midend/interface.h"
#include "game/state.h"

namespace {
int64_t fixedNow() { return 1234567890; }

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
        ASSERT_TRUE(playScript(1, c.script));
        EXPECT_EQ(gameState.screen, c.screen);
        if (c.screen == Help) {
            EXPECT_EQ(interfaceState.pageIndex, c.page);
        }
    }
}

TEST(Script, ClockPinsTheDailyDayForTheScriptOnly)
{
    const int64_t pinned = 1797100000;  // a day of the daily boards
    setUnixTimeSource(fixedNow);
    ASSERT_TRUE(playScript(1, "clock:" + std::to_string(pinned) + " daily t5"));
    EXPECT_TRUE(dailyPlay.active);
    EXPECT_EQ(dailyPlay.day, dayOfUnixTime(pinned));
    // The clock before the script is given back.
    EXPECT_EQ(currentUnixTime(), fixedNow());
    setUnixTimeSource(nullptr);
}

TEST(Script, DailyDaysStartAsOnAFirstRun)
{
    ASSERT_TRUE(playScript(1, "clock:1797100000 daily playout"));
    ASSERT_FALSE(dailyPlay.days.empty());
    ASSERT_TRUE(playScript(1, "t1"));
    EXPECT_TRUE(dailyPlay.days.empty());
    EXPECT_FALSE(dailyPlay.active);
}

TEST(Script, MalformedClockIsRefused)
{
    for (const char* script : {"clock:", "clock:12x", "clock:abc"}) {
        SCOPED_TRACE(script);
        EXPECT_FALSE(playScript(1, script));
    }
}
}  // namespace
