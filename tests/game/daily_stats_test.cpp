// The daily page's figures: streaks, the chart and the share line.
#include <gtest/gtest.h>

#include "game/daily_stats.h"

namespace {

std::vector<DailyResult> played(std::initializer_list<int32_t> days)
{
    std::vector<DailyResult> results;
    for (int32_t day : days) results.push_back(DailyResult{day, day * 100, 5, true});
    return results;
}

TEST(DailyStatsTest, Streaks)
{
    const struct {
        const char* name;
        std::vector<DailyResult> results;
        int32_t today;
        int32_t current, best, daysPlayed;
    } cases[] = {
        {"nothing played", {}, 17, 0, 0, 0},
        {"today alone", played({17}), 17, 1, 1, 1},
        {"ending today", played({14, 15, 16, 17}), 17, 4, 4, 4},
        {"ending yesterday still counts", played({14, 15, 16}), 17, 3, 3, 3},
        {"ending the day before is broken", played({14, 15}), 17, 0, 2, 2},
        {"a missed day breaks it", played({10, 11, 12, 13, 15, 16, 17}), 17, 3, 4, 7},
        {"any order, a day twice", played({17, 16, 17, 15}), 17, 3, 3, 3},
        {"a day after today (clock set back)", played({16, 17, 18}), 17, 2, 3, 3},
        {"days before day 1 are ignored", played({0, -1, 1, 2}), 2, 2, 2, 2},
    };
    for (const auto& c : cases) {
        const DailyStats s = dailyStats(c.results, c.today);
        EXPECT_EQ(s.currentStreak, c.current) << c.name;
        EXPECT_EQ(s.bestStreak, c.best) << c.name;
        EXPECT_EQ(s.daysPlayed, c.daysPlayed) << c.name;
    }
}

TEST(DailyStatsTest, BestScoreCountsTheFirstResultOfADay)
{
    const std::vector<DailyResult> results = {
        {3, 4200, 8, true}, {5, 5400, 9, true}, {5, 9900, 12, true}, {6, 300, 2, false}};
    EXPECT_EQ(dailyStats(results, 6).bestScore, 5400);
}

TEST(DailyStatsTest, TheChartShowsMissedDaysAsGaps)
{
    const std::vector<DailyResult> results = {
        {1, 100, 1, true}, {4, 400, 1, true}, {5, 500, 1, true}, {7, 700, 1, false}, {8, 800, 1, true}};
    const auto chart = recentScores(results, 7, 5);
    ASSERT_EQ(chart.size(), 5u);
    const std::optional<int32_t> expected[] = {std::nullopt, 400, 500, std::nullopt, 700};  // days 3..7
    for (size_t k = 0; k < 5; ++k) EXPECT_EQ(chart[k], expected[k]) << k;

    // Thirty days by default; days before day 1 are gaps too.
    const auto early = recentScores(results, 2);
    ASSERT_EQ(early.size(), 30u);
    EXPECT_EQ(early[28], 100);
    EXPECT_FALSE(early[29]);
    for (size_t k = 0; k < 28; ++k) EXPECT_FALSE(early[k]);
}

TEST(DailyStatsTest, ShareLine)
{
    EXPECT_EQ(shareLine(17, 5400, {300, 1200, 500, 0}),
              "Quarv daily 2026-12-17 (#17): 5,400 in 4 shots \U0001F7E8\U0001F534\U0001F536\u2B1C");
    EXPECT_EQ(shareLine(1, 0, {0}), "Quarv daily 2026-12-01 (#1): 0 in 1 shot \u2B1C");
    EXPECT_EQ(shareLine(365, 0, {}), "Quarv daily 2027-11-30 (#365): 0 in 0 shots");

    // Each band has its own colour and its own shape.
    const struct { int32_t points; const char* mark; } bands[] = {
        {-100, "\u2B1C"}, {0, "\u2B1C"}, {100, "\U0001F7E8"}, {300, "\U0001F7E8"}, {400, "\U0001F536"},
        {900, "\U0001F536"}, {1000, "\U0001F534"}, {1900, "\U0001F534"}, {2000, "\U0001F31F"}, {3300, "\U0001F31F"}};
    for (const auto& b : bands) EXPECT_EQ(shotMark(b.points), b.mark) << b.points;

    const struct { int32_t value; const char* text; } numbers[] = {
        {0, "0"}, {999, "999"}, {1000, "1,000"}, {123456789, "123,456,789"}, {-5400, "-5,400"},
        {INT32_MIN, "-2,147,483,648"}};
    for (const auto& n : numbers) EXPECT_EQ(groupedNumber(n.value), n.text);
}

}  // namespace
