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
    const std::string yellow = "\U0001F7E8", red = "\U0001F534", orange = "\U0001F536", white = "\u2B1C";
    std::vector<int32_t> seventeen;
    for (int k = 0; k < 17; ++k) seventeen.push_back(k % 2 ? 0 : 300);
    const std::string fiveYellowWhite = yellow + white + yellow + white + yellow + white + yellow + white + yellow + white;
    const struct {
        const char* what;
        int32_t day, score;
        std::vector<int32_t> points;
        int32_t streak;
        std::string link;
        std::string text;
    } cases[] = {
        {"no shots: no marks line", 365, 0, {}, 0, "", "Quarv daily 2027-11-30 (#365): 0 in 0 shots"},
        {"one shot", 1, 0, {0}, 1, "", "Quarv daily 2026-12-01 (#1): 0 in 1 shot\n" + white},
        {"a few shots", 17, 5400, {300, 1200, 500, 0}, 0, "",
         "Quarv daily 2026-12-17 (#17): 5,400 in 4 shots\n" + yellow + red + orange + white},
        {"ten marks a line", 20, 6800, seventeen, 1, "",
         "Quarv daily 2026-12-20 (#20): 6,800 in 17 shots\n" + fiveYellowWhite + "\n" +
             yellow + white + yellow + white + yellow + white + yellow},
        {"ten shots fill one line", 20, 1500, std::vector<int32_t>(10, 0), 0, "",
         "Quarv daily 2026-12-20 (#20): 1,500 in 10 shots\n" + white + white + white + white + white + white + white + white + white + white},
        {"a streak", 20, 6800, seventeen, 5, "",
         "Quarv daily 2026-12-20 (#20): 6,800 in 17 shots \u00B7 streak 5\n" + fiveYellowWhite + "\n" +
             yellow + white + yellow + white + yellow + white + yellow},
        {"a streak of two shows", 2, 300, {300}, 2, "",
         "Quarv daily 2026-12-02 (#2): 300 in 1 shot \u00B7 streak 2\n" + yellow},
        {"a link", 1, 0, {0}, 0, "https://quarv.example.org/play/",
         "Quarv daily 2026-12-01 (#1): 0 in 1 shot\n" + white + "\nhttps://quarv.example.org/play/"},
        {"a link, no shots", 365, 0, {}, 0, "https://quarv.example.org/",
         "Quarv daily 2027-11-30 (#365): 0 in 0 shots\nhttps://quarv.example.org/"},
        {"everything", 20, 6800, seventeen, 12, "http://q.example/",
         "Quarv daily 2026-12-20 (#20): 6,800 in 17 shots \u00B7 streak 12\n" + fiveYellowWhite + "\n" +
             yellow + white + yellow + white + yellow + white + yellow + "\nhttp://q.example/"},
    };
    for (const auto& c : cases) EXPECT_EQ(shareLine(c.day, c.score, c.points, c.streak, c.link), c.text) << c.what;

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

TEST(DailyStatsTest, TheShareLinesStreakIsTheOneOfItsDay)
{
    std::vector<DailyDay> days(5);
    const int32_t played[] = {10, 12, 13, 14, 16};
    for (size_t k = 0; k < days.size(); ++k) days[k].result = DailyResult{played[k], 100, 1, true};
    const struct { int32_t day, streak; } cases[] = {{10, 1}, {12, 1}, {14, 3}, {15, 3}, {16, 1}, {18, 0}};
    for (const auto& c : cases) EXPECT_EQ(streakOn(days, c.day), c.streak) << c.day;
}

// Which link the share text ends with: a score server's https page, then
// share_url, then none.
TEST(DailyStatsTest, TheShareLinkIsTheServersPageThenShareUrl)
{
    const std::string setting = "https://mine.example/quarv/";
    const struct {
        const char* what;
        const char* page;
        bool served;
        std::string setting;
        const char* link;
    } cases[] = {
        {"a server's page wins", "https://scores.example.org/play/?day=3#top", true, setting,
         "https://scores.example.org/play/"},
        {"a server's page, no setting", "https://scores.example.org/", true, "", "https://scores.example.org/"},
        {"a server's page over http", "http://scores.example.org/", true, setting, "https://mine.example/quarv/"},
        {"a static host's page", "https://static.example.org/", false, setting, "https://mine.example/quarv/"},
        {"the desktop", "", false, setting, "https://mine.example/quarv/"},
        {"the desktop, no setting", "", false, "", ""},
        {"a static host's page, no setting", "https://static.example.org/", false, "", ""},
        {"a setting that is no link", "", false, "mine.example", ""},
        {"a page from a file", "file:///home/a/index.html", true, "", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(chosenShareLink(c.page, c.served, c.setting), c.link) << c.what;
}

TEST(DailyStatsTest, APageSharesItsOriginAndPathOverHttpsOnly)
{
    const struct { const char* page; const char* link; } cases[] = {
        {"https://quarv.example.org/", "https://quarv.example.org/"},
        {"https://quarv.example.org/play/index.html", "https://quarv.example.org/play/index.html"},
        {"https://quarv.example.org:8443/q/", "https://quarv.example.org:8443/q/"},
        {"https://quarv.example.org/?utm=x", "https://quarv.example.org/"},
        {"https://quarv.example.org/q/#day=17", "https://quarv.example.org/q/"},
        {"https://quarv.example.org/q#frag?not-a-query", "https://quarv.example.org/q"},
        {"https://quarv.example.org/q?a=1#b", "https://quarv.example.org/q"},
        {"https://me:secret@quarv.example.org/q/", "https://quarv.example.org/q/"},
        {"https://quarv.example.org/mail@home/", "https://quarv.example.org/mail@home/"},
        {"http://127.0.0.1:8080/", ""},
        {"file:///home/me/quarv/index.html", ""},
        {"HTTPS://quarv.example.org/", ""},
        {"https://", ""},
        {"https://?x", ""},
        {"https://me@/", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(shareLinkFromPageUrl(c.page), c.link) << c.page;

    // What is left must still be a link a line can carry.
    const std::string longPath = "https://quarv.example.org/" + std::string(300, 'p');
    EXPECT_EQ(shareLinkFromPageUrl(longPath + "?q"), "");
    EXPECT_EQ(shareLinkFromPageUrl("https://quarv.example.org/a b"), "");
}

}  // namespace
