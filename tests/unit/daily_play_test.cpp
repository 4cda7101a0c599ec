// The daily game beside the regular one: the save keeps the regular game,
// the daily file keeps each lane before it moves, a restart replays it, and
// a day has one ranked game.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "midend/actions.h"
#include "midend/daily_play.h"
#include "game/day.h"
#include "midend/interface.h"
#include "game/state.h"
#include "persist/daily_file.h"
#include "persist/daily_format.h"
#include "persist/save.h"
#include "persist/save_format.h"
#include "tests/support/test_quarv.h"

namespace {

// Noon UTC of a day: the time the test's actions run at, and the midend's
// clock for the daily functions a test calls directly.
void setDay(TestQuarv& q, int32_t day)
{
    q.now.unixSeconds = unixTimeOfDay(day) + 12 * 3600;
    q.m.now = q.now;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

Action shot(ShotSide side, int32_t lane)
{
    Action a{Act::Shoot};
    a.side = side;
    a.lane = lane;
    return a;
}

class DailyPlayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setDay(q, 17);
        char pattern[] = "/tmp/quarv_daily_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        setSaveDirectory(dir_ + "/");
    }

    void TearDown() override
    {
        setSaveDirectory("");
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    // A fresh game and page on day 17, with no daily results yet.
    TestQuarv q;
    Midend& m = q.m;
    std::string dir_;
};

TEST_F(DailyPlayTest, TheSaveKeepsTheRegularGameAsItWasBeforeDaily)
{
    GameState& gs = m.game;
    doAction(m, Action{Act::StartNormal}, q.now);
    doAction(m, shot(Top, 3), q.now);
    gs.shotActive = 0;  // the shot's steps are the tick's; only the save matters here
    gs.busy = 0;
    doAction(m, Action{Act::Pause}, q.now);
    gs.bestScore[Hard - 1] = 300;
    saveGame(m.game, regularRules(m));
    const std::string before = readFile(saveFilePath());
    ASSERT_FALSE(before.empty());

    doAction(m, Action{Act::StartDaily}, q.now);
    ASSERT_TRUE(gs.dailyDeal);
    EXPECT_EQ(gs.mode, Hard);
    doAction(m, shot(Left, 4), q.now);
    ASSERT_NE(gs.shotActive, 0);
    gs.score = 5000;  // as if the shot had scored: still no HARD best
    EXPECT_EQ(writeSaveText(m.game, regularRules(m)), before) << "a checkpoint during a daily game";
    saveGame(m.game, regularRules(m));
    EXPECT_EQ(readFile(saveFilePath()), before) << "the save at quit during a daily game";

    // Its game over goes on to the day's page with the regular game back,
    // not to name entry; the page goes back to the menu.
    gs.shotActive = 0;
    gs.busy = 0;
    gs.screen = GameOver;
    doAction(m, Action{Act::Confirm}, q.now);
    EXPECT_EQ(gs.screen, DailyPage);
    EXPECT_EQ(writeSaveText(m.game, regularRules(m)), before) << "the page is saved as the menu";
    doAction(m, Action{Act::ToMenu}, q.now);
    EXPECT_EQ(gs.screen, Menu);
    EXPECT_EQ(gs.mode, Normal);
    EXPECT_FALSE(gs.dailyDeal);
    EXPECT_EQ(gs.bestScore[Hard - 1], 300);
    saveGame(m.game, regularRules(m));
    EXPECT_EQ(readFile(saveFilePath()), before);
    // The result was kept as it stood.
    ASSERT_NE(dailyDayOf(m, 17), nullptr);
    EXPECT_EQ(dailyDayOf(m, 17)->result.score, 5000);
    EXPECT_TRUE(dailyDayOf(m, 17)->result.ended);
}

TEST_F(DailyPlayTest, ARestartMidGameReopensItFromTheRecord)
{
    Effects owed = doAction(m, Action{Act::StartDaily}, q.now);
    owed |= doAction(m, shot(Top, 3), q.now);
    // What the app does after the event, before the tick moves the shot.
    ASSERT_TRUE(owed.writeDailyFile);
    ASSERT_TRUE(writeDailyFile(m.daily.days));
    const std::string file = readFile(dailyFilePath());
    EXPECT_NE(file.find(" playing pending QD1 17 T3 #"), std::string::npos) << file;

    // A restart: a new Quarv with nothing in memory but what the files hold.
    TestQuarv later;
    setDay(later, 17);
    later.m.daily.days = loadDailyFile();
    ASSERT_TRUE(hasUnfinishedDaily(later.m));
    startDaily(later.m);
    const std::string resumed = dailyBoardText(later.m.game);
    EXPECT_FALSE(later.m.daily.practice);
    const DailyReplay expected = replayDaily("QD1 17 T3");
    ASSERT_TRUE(expected.ok) << expected.error;
    EXPECT_EQ(resumed, expected.board);
    EXPECT_EQ(later.m.game.score, expected.score);
    // The last lane was written before the kill: its shot has landed, and
    // ended the game when it missed.
    EXPECT_EQ(later.m.game.screen, expected.ended ? GameOver : Playing);
    EXPECT_EQ(dailyDayOf(later.m, 17)->result.ended, expected.ended);
    // No temporaries left beside it.
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
        EXPECT_EQ(entry.path().extension(), entry.path().filename() == "daily.txt" ? ".txt" : "") << entry.path();
    }
}

TEST_F(DailyPlayTest, OneRankedGameADayAndNoneForADayBeforeTheLast)
{
    const struct {
        const char* what;
        std::vector<DailyResult> days;  // in the file before DAILY
        int32_t today;
        bool practice;
        int32_t day;  // the game DAILY opens
    } cases[] = {
        {"a first game", {}, 17, false, 17},
        {"after yesterday's", {{16, 900, 4, true}}, 17, false, 17},
        {"today's has ended: practice", {{17, 900, 4, true}}, 17, true, 17},
        {"a game started before midnight goes on for its day", {{17, 0, 0, false}}, 18, false, 17},
        {"a clock set back gains nothing", {{20, 900, 4, true}}, 17, true, 17},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestQuarv q;  // each case a Quarv of its own
        Midend& m = q.m;
        for (const DailyResult& r : c.days) m.daily.days.push_back(DailyDay{r, Posting::Pending, {}});
        setDay(q, c.today);
        doAction(m, Action{Act::StartDaily}, q.now);
        // After today's ranked game the menu's DAILY opens the page; its button practises.
        const bool todayEnded = !c.days.empty() && c.days[0].day == c.today && c.days[0].ended;
        EXPECT_EQ(m.game.screen, todayEnded ? DailyPage : Playing);
        if (todayEnded) doAction(m, Action{Act::StartDaily}, q.now);
        EXPECT_EQ(m.game.screen, Playing);
        EXPECT_TRUE(m.game.dailyDeal);
        EXPECT_EQ(m.daily.practice, c.practice);
        EXPECT_EQ(m.daily.day, c.day);
        // Practice keeps no record: its shots change no day.
        doAction(m, shot(Bottom, 5), q.now);
        size_t ranked = c.days.size() + (c.practice || (c.days.size() == 1 && !c.days[0].ended) ? 0 : 1);
        EXPECT_EQ(m.daily.days.size(), ranked);
        const DailyDay* day = dailyDayOf(m, c.day);
        if (!c.practice) {
            ASSERT_NE(day, nullptr);
            EXPECT_EQ(day->shots.size(), 1u);
        } else if (day) {
            EXPECT_TRUE(day->shots.empty());
        }
    }
}

// Once today's ranked game has ended, DAILY opens the day's page, whose
// button plays the board again as practice, which changes no result.
TEST_F(DailyPlayTest, AfterTodaysGameDailyOpensThePageAndItsPractice)
{
    m.daily.days.push_back(DailyDay{DailyResult{17, 900, 4, true}, Posting::Pending, {}});
    Effects owed = doAction(m, Action{Act::StartDaily}, q.now);
    EXPECT_EQ(m.game.screen, DailyPage);
    EXPECT_FALSE(m.daily.active);
    owed |= doAction(m, Action{Act::StartDaily}, q.now);
    EXPECT_EQ(m.game.screen, Playing);
    EXPECT_TRUE(m.daily.practice);
    m.game.score = 99999;
    m.game.screen = GameOver;
    owed |= doAction(m, Action{Act::Confirm}, q.now);
    EXPECT_EQ(m.game.screen, DailyPage);
    EXPECT_EQ(dailyDayOf(m, 17)->result.score, 900);
    EXPECT_FALSE(owed.writeDailyFile);
}

// Share from the page asks the platform to copy the line of today's game,
// whose points come from replaying its record under the regular game.
TEST_F(DailyPlayTest, ShareAsksForTodaysLineAndLeavesTheRegularGameAlone)
{
    EXPECT_EQ(todaysShareLine(m), "");
    const DailyReplay played = replayDaily("QD1 17 T3 L5");
    doAction(m, Action{Act::StartNormal}, q.now);
    doAction(m, Action{Act::Pause}, q.now);
    const std::string regular = writeSaveText(m.game, regularRules(m));
    const std::string board = dailyBoardText(m.game);
    DailyDay today;
    today.result = DailyResult{17, played.score, played.shots, played.ended};
    today.shots = {{Top, 3}, {Left, 5}};
    m.daily.days.push_back(today);

    m.game.screen = DailyPage;
    m.game.particleCount = 40;  // a burst still flying behind the page
    EXPECT_EQ(doAction(m, Action{Act::Share}, q.now).requests, static_cast<uint32_t>(kRequestShare));
    EXPECT_EQ(todaysShareLine(m), shareLine(17, played.score, played.shotPoints, 1, ""));
    EXPECT_EQ(m.game.particleCount, 40);
    EXPECT_EQ(m.game.screen, DailyPage);
    EXPECT_FALSE(m.game.dailyDeal);
    EXPECT_EQ(dailyBoardText(m.game), board) << "the regular board under the page";
    m.game.screen = Menu;
    EXPECT_EQ(writeSaveText(m.game, regularRules(m)), regular);

    // With yesterday played today's line tells the streak; yesterday's own
    // line tells it as it stood then.
    DailyDay yesterday;
    yesterday.result = DailyResult{16, 0, 0, true};
    m.daily.days.push_back(yesterday);
    EXPECT_EQ(todaysShareLine(m), shareLine(17, played.score, played.shotPoints, 2, ""));
    EXPECT_EQ(dailyShareLine(m, 16), shareLine(16, 0, {}, 1, ""));
}

TEST_F(DailyPlayTest, ADamagedFileKeepsItsReadableDaysAndIsCopiedFirst)
{
    DailyDay good;
    good.result = DailyResult{15, 1200, 5, true};
    good.shots = {{Top, 1}, {Left, 2}, {Right, 3}, {Bottom, 4}, {Top, 5}};
    const std::string bytes = dailyLine(good) + "\nQDAY1 16 garbage\n\x01\x02 random bytes\n";
    writeFile(dailyFilePath(), bytes);

    m.daily.days = loadDailyFile();
    ASSERT_EQ(m.daily.days.size(), 1u);
    EXPECT_EQ(m.daily.days[0].result.score, 1200);
    EXPECT_EQ(readFile(dailyFilePath() + ".damaged"), bytes);
    EXPECT_FALSE(std::filesystem::exists(saveFilePath())) << "the regular save is not touched";

    // The next change writes what was read, whole.
    ASSERT_TRUE(doAction(m, Action{Act::StartDaily}, q.now).writeDailyFile);
    ASSERT_TRUE(writeDailyFile(m.daily.days));
    const DailyFile reread = readDailyFile(readFile(dailyFilePath()));
    EXPECT_TRUE(reread.damaged.empty());
    ASSERT_EQ(reread.entries.size(), 2u);
    EXPECT_EQ(reread.entries[0].result.day, 15);
    EXPECT_EQ(reread.entries[1].result.day, 17);
}

// The page turns its days like the score pages: from day 1 up to today and
// no further, and opens on today again from the menu.
TEST_F(DailyPlayTest, DaysTurnFromDayOneUpToToday)
{
    const struct {
        const char* what;
        int32_t today;
        std::vector<Act> presses;  // on the page, after it opened
        int32_t shown;
    } cases[] = {
        {"opens on today", 17, {}, 17},
        {"no day after today", 17, {Act::PageForward, Act::PageForward}, 17},
        {"back and forward", 17, {Act::PageBack, Act::PageBack, Act::PageBack, Act::PageForward}, 15},
        {"no day before the first", 2, {Act::PageBack, Act::PageBack, Act::PageBack, Act::PageBack}, 1},
        {"the menu and back open on today", 17, {Act::PageBack, Act::ToMenu, Act::StartDaily}, 17},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestQuarv q;  // each case a fresh Quarv on its day, with no daily results yet
        Midend& m = q.m;
        setDay(q, c.today);
        m.daily.days.push_back(DailyDay{DailyResult{c.today, 900, 4, true}, Posting::Pending, {}});
        doAction(m, Action{Act::StartDaily}, q.now);
        ASSERT_EQ(m.game.screen, DailyPage);
        for (Act a : c.presses) doAction(m, Action{a}, q.now);
        EXPECT_EQ(m.game.screen, DailyPage);
        EXPECT_EQ(shownDailyDay(m, m.ui.dailyDay), c.shown);
    }
}

// The button says what it does for the day shown, and does it: today's
// board as DAILY on the menu would, an unfinished ranked game goes on, any
// other earlier day is practice.
TEST_F(DailyPlayTest, TheButtonDoesWhatItSaysForTheDayShown)
{
    const struct {
        const char* what;
        std::vector<DailyResult> days;
        int32_t today;
        int32_t shown;
        const char* label;
        bool practice;
        int32_t day;  // the game the button opens
    } cases[] = {
        {"today, not played", {}, 17, 17, "PLAY TODAY'S BOARD", false, 17},
        {"today, played", {{17, 900, 4, true}}, 17, 17, "PRACTICE TODAY'S BOARD", true, 17},
        {"an earlier day, played", {{12, 900, 4, true}, {17, 900, 4, true}}, 17, 12, "PRACTICE #12", true, 12},
        {"an earlier day, never ranked", {}, 17, 10, "PRACTICE #10", true, 10},
        {"today with yesterday's game unfinished", {{16, 0, 0, false}}, 17, 17, "GO ON PLAYING #16", false, 16},
        {"the unfinished day itself", {{16, 0, 0, false}}, 17, 16, "GO ON PLAYING #16", false, 16},
        {"another day while one is unfinished", {{16, 0, 0, false}}, 17, 14, "PRACTICE #14", true, 14},
        {"a clock set back", {{20, 900, 4, true}}, 17, 17, "PRACTICE TODAY'S BOARD", true, 17},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestQuarv q;  // each case a fresh Quarv on its day, with no daily results yet
        Midend& m = q.m;
        setDay(q, c.today);
        for (const DailyResult& r : c.days) m.daily.days.push_back(DailyDay{r, Posting::Pending, {}});
        m.game.screen = DailyPage;
        m.ui.dailyDay = c.shown;
        EXPECT_EQ(dailyButtonLabel(m, c.shown), c.label);
        doAction(m, Action{Act::StartDaily}, q.now);
        EXPECT_EQ(m.game.screen, Playing);
        EXPECT_EQ(m.daily.practice, c.practice);
        EXPECT_EQ(m.daily.day, c.day);
        EXPECT_EQ(dailyBoardText(m.game), replayDaily("QD1 " + std::to_string(c.day)).board) << "the day's own board";
        // Only today's first game becomes a ranked day.
        const bool fresh = std::string(c.label) == "PLAY TODAY'S BOARD";
        EXPECT_EQ(m.daily.days.size(), c.days.size() + (fresh ? 1u : 0u));
    }
}

// Practising an earlier day changes no result, streak, chart or best score,
// and its game over goes back to that day's page.
TEST_F(DailyPlayTest, PractisingAnEarlierDayChangesNothingKept)
{
    for (int32_t day : {14, 15, 16, 17}) {
        m.daily.days.push_back(DailyDay{DailyResult{day, 100 * day, 3, true}, Posting::Pending, {}});
    }
    ASSERT_TRUE(writeDailyFile(m.daily.days));
    const std::string file = readFile(dailyFilePath());
    auto results = [&] {
        std::vector<DailyResult> r;
        for (const DailyDay& d : m.daily.days) r.push_back(d.result);
        return r;
    };
    const DailyStats before = dailyStats(results(), 17);
    const auto chart = recentScores(results(), 17);

    Effects owed = doAction(m, Action{Act::StartDaily}, q.now);
    ASSERT_EQ(m.game.screen, DailyPage);
    owed |= doAction(m, Action{Act::PageBack}, q.now);
    owed |= doAction(m, Action{Act::PageBack}, q.now);
    owed |= doAction(m, Action{Act::StartDaily}, q.now);
    ASSERT_TRUE(m.daily.practice);
    ASSERT_EQ(m.daily.day, 15);
    owed |= doAction(m, shot(Top, 3), q.now);
    m.game.shotActive = 0;
    m.game.busy = 0;
    m.game.score = 99999;
    m.game.screen = GameOver;
    owed |= doAction(m, Action{Act::Confirm}, q.now);
    EXPECT_EQ(m.game.screen, DailyPage);
    EXPECT_EQ(shownDailyDay(m, m.ui.dailyDay), 15);

    EXPECT_FALSE(owed.writeDailyFile);
    // Written anyway: the days themselves are as they were.
    ASSERT_TRUE(writeDailyFile(m.daily.days));
    EXPECT_EQ(readFile(dailyFilePath()), file);
    const DailyStats after = dailyStats(results(), 17);
    EXPECT_EQ(after.currentStreak, before.currentStreak);
    EXPECT_EQ(after.bestStreak, before.bestStreak);
    EXPECT_EQ(after.daysPlayed, before.daysPlayed);
    EXPECT_EQ(after.bestScore, before.bestScore);
    EXPECT_EQ(recentScores(results(), 17), chart);
}

}  // namespace
