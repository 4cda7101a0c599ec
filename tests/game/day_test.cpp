// The daily calendar: UTC dates, day numbers from 2026-12-01, and the
// time to the next board.
#include <gtest/gtest.h>

#include "game/day.h"

namespace {

constexpr int64_t kDayOne = 1796083200;  // 2026-12-01 00:00:00 UTC

// A date before day 1 still reads, so that a reader can tell it from a
// text that is no date.
TEST(DayTest, ReadDateTellsEarlyDatesFromNoDates)
{
    const struct { const char* text; bool real; int64_t day; } cases[] = {
        {"2026-12-01", true, 1},
        {"2026-11-30", true, 0},
        {"2026-11-29", true, -1},
        {"2024-02-29", true, -1005},
        {"2027-02-29", false, 0},
        {"2026-1-05", false, 0},
        {"today", false, 0},
    };
    for (const auto& c : cases) {
        int64_t day = 12345;
        EXPECT_EQ(readDate(c.text, day), c.real) << c.text;
        if (c.real) {
            EXPECT_EQ(day, c.day) << c.text;
        }
    }
}

TEST(DayTest, DatesAndDayNumbers)
{
    const struct { const char* text; int32_t day; } cases[] = {
        {"2026-12-01", 1},
        {"2026-12-02", 2},
        {"2026-12-17", 17},
        {"2027-01-01", 32},
        {"2027-11-30", 365},
        {"2028-02-29", 456},
        {"2054-04-17", 10000},
        {"2400-02-29", 136326},
        {"9999-12-31", kLastDailyDay},
        // Before day 1: no daily day.
        {"2026-11-30", 0},
        {"1970-01-01", 0},
        {"0000-01-01", 0},
        // Not a date.
        {"2026-02-30", 0},
        {"2027-02-29", 0},
        {"2100-02-29", 0},
        {"2026-04-31", 0},
        {"2026-13-01", 0},
        {"2026-00-10", 0},
        {"2026-12-00", 0},
        {"2026-12-1", 0},
        {"2026-12-001", 0},
        {"2026-12-01 ", 0},
        {"2026/12/01", 0},
        {"+026-12-01", 0},
        {"2026-1a-01", 0},
        {"", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dayOfDate(c.text), c.day) << c.text;
        if (c.day != 0) {
            EXPECT_EQ(dateOfDay(c.day), c.text);
        }
    }
}

TEST(DayTest, EveryDateRoundTrips)
{
    for (int32_t day = 1; day <= 4000; ++day) ASSERT_EQ(dayOfDate(dateOfDay(day)), day) << dateOfDay(day);
    for (int32_t day = kLastDailyDay - 400; day <= kLastDailyDay; ++day) ASSERT_EQ(dayOfDate(dateOfDay(day)), day);
    EXPECT_EQ(dateOfDay(0), "");
    EXPECT_EQ(dateOfDay(-5), "");
    EXPECT_EQ(dateOfDay(kLastDailyDay + 1), "");
}

TEST(DayTest, TheDayTurnsAtUtcMidnight)
{
    const struct { int64_t seconds; int32_t day; } cases[] = {
        {kDayOne - 1, 0},
        {kDayOne, 1},
        {kDayOne + 86399, 1},
        {kDayOne + 86400, 2},
        {kDayOne + 16 * 86400 + 86399, 17},
        {kDayOne + 17 * 86400, 18},
        {0, 0},
        {-86401, 0},
        {INT64_MIN, 0},
        {INT64_MAX, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(dayOfUnixTime(c.seconds), c.day) << c.seconds;
    EXPECT_EQ(unixTimeOfDay(1), kDayOne);
    EXPECT_EQ(unixTimeOfDay(17), kDayOne + 16 * 86400);
    EXPECT_EQ(unixTimeOfDay(0), kDayOne - 86400);
}

TEST(DayTest, NextBoardText)
{
    const int64_t midnight = kDayOne + 17 * 86400;
    const struct { int64_t left; const char* text; } cases[] = {
        {3 * 3600 + 24 * 60 + 7, "NEXT BOARD IN 3:24:07"},
        {12 * 3600, "NEXT BOARD IN 12:00:00"},  // mid-day
        {10 * 3600 + 5, "NEXT BOARD IN 10:00:05"},
        {3600, "NEXT BOARD IN 1:00:00"},
        {3599, "NEXT BOARD IN 0:59:59"},
        {61, "NEXT BOARD IN 0:01:01"},
        {1, "NEXT BOARD IN 0:00:01"},            // just before midnight
        {86400, "NEXT BOARD IN 24:00:00"},       // the very moment of midnight
        {86399, "NEXT BOARD IN 23:59:59"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(nextBoardText(midnight - c.left), c.text) << c.left;
        // The same wherever the day falls, before 1970 included.
        EXPECT_EQ(nextBoardText(-86400 * 3 - c.left), c.text) << c.left;
    }
}

}  // namespace
