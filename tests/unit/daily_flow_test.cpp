// The daily as a player meets it, through the midend and the tick: DAILY
// opens the day's page, whose first card shows once; RESUME brings back the
// game paused last, a daily included; a clock set back only practises; and
// what a restart reads back decides whether a daily reopens by itself.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/tick.h"
#include "game/daily.h"
#include "game/day.h"
#include "game/resolve.h"
#include "game/state.h"
#include "midend/actions.h"
#include "midend/daily_board.h"
#include "midend/daily_play.h"
#include "midend/restore.h"
#include "persist/daily_format.h"
#include "persist/save_format.h"
#include "persist/settings.h"
#include "render/presentation.h"
#include "tests/support/daily_steps.h"
#include "tests/support/test_screen.h"

namespace {

constexpr int32_t kToday = 17;

// A Quarv at noon UTC on day 17, on the menu with no game yet.
// Its steps are public: the cases' tables call them.
class DailyFlowTest : public ::testing::Test {
public:
    void SetUp() override
    {
        fresh(q);
    }

    static void fresh(TestScreen& t)
    {
        t.now.unixSeconds = unixTimeOfDay(kToday) + 12 * 3600;
        t.m.now = t.now;
        t.m.dailyIntroSeen = true;  // the card has its own test
        t.m.game.random.reseed(5);
        buildBurstTables(t.m.game);
    }

    // A case of a table starts from a fresh Quarv (built on the heap: it is big).
    void restart()
    {
        m = *std::make_unique<Midend>();
        fresh(q);
    }

    Effects act(Act a) { return doAction(m, Action{a}, q.now); }

    // A key or pad button bound to `bound` on the screen shown, as the
    // devices' tables (app/keys.cpp, app/pad.cpp) bind it.
    Effects press(Act bound)
    {
        const Binding binding{screenBit(m.game.screen), 0, 0, 0, bound, Step::None, false};
        return doAction(m, pressAction(m, binding, 0).action, q.now);
    }

    Effects tap(LogicalPoint p) { return doAction(m, actionAt(m, m.game.screen, p), q.now); }

    // A shot, played out by the tick until the board is still.
    Effects shoot(ShotSide side, int32_t lane)
    {
        Action a{Act::Shoot};
        a.side = side;
        a.lane = lane;
        testing::internal::CaptureStdout();  // the shot's trace
        Effects owed = doAction(m, a, q.now);
        for (int tick = 0; tick < 5000 && (m.game.shotActive != 0 || m.game.busy != 0); ++tick) {
            owed |= runTick(m, p, q.now, nullptr);
        }
        testing::internal::GetCapturedStdout();
        return owed;
    }

    // Today's daily, two shots in that score and leave it going (R7 L6 on
    // day 17), then paused.
    void pauseADaily()
    {
        playTodaysBoard(q);
        ASSERT_TRUE(m.daily.active);
        ASSERT_FALSE(m.daily.practice);
        shoot(Right, 7);
        shoot(Left, 6);
        ASSERT_EQ(m.game.screen, Playing) << "a shot that ends the daily leaves nothing to pause";
        paused = Board{dailyBoardText(m.game), m.game.score, dailyDayOf(m, kToday)->shots.size()};
        act(Act::Pause);
        ASSERT_EQ(m.game.screen, Menu);
    }

    struct Board {
        std::string text;
        int32_t score;
        size_t shots;
        bool operator==(const Board& o) const { return text == o.text && score == o.score && shots == o.shots; }
    };
    Board dailyNow() const { return Board{dailyBoardText(m.game), m.game.score, dailyDayOf(m, kToday)->shots.size()}; }

    TestScreen q;
    Midend& m = q.m;
    Presentation& p = q.p;
    Board paused;
};

// Every way back from the menu brings back the paused daily, the same board
// and score, whether or not a regular game waits behind it; pausing again
// gives the regular game back as it was.
TEST_F(DailyFlowTest, ResumeBringsBackAPausedDailyEveryWay)
{
    const struct {
        const char* how;
        std::function<void(DailyFlowTest&)> resume;
    } ways[] = {
        {"the RESUME button", [](DailyFlowTest& t) { t.tap({240, 250}); }},
        {"the right half, anywhere", [](DailyFlowTest& t) { t.tap({310, 470}); }},
        {"R, Space or pad Start", [](DailyFlowTest& t) { t.press(Act::Resume); }},
        {"Return, the focus not shown", [](DailyFlowTest& t) { t.press(Act::Enter); }},
        {"pad A twice: the focus shows on RESUME, then chooses",
         [](DailyFlowTest& t) {
             t.press(Act::Choose);
             t.press(Act::Choose);
         }},
    };
    for (const auto& way : ways) {
        for (const bool regularBehind : {false, true}) {
            SCOPED_TRACE(std::string(way.how) + (regularBehind ? ", a NORMAL game behind" : ", no game behind"));
            restart();
            std::string regular;
            if (regularBehind) {
                act(Act::StartNormal);
                shoot(Bottom, 2);
                act(Act::Pause);
                regular = dailyBoardText(m.game);
            }
            pauseADaily();
            EXPECT_TRUE(m.resumeDaily);
            EXPECT_TRUE(canResume(m));
            EXPECT_EQ(m.game.mode, regularBehind ? Normal : NoGame) << "the regular game is back under the menu";

            way.resume(*this);
            EXPECT_EQ(m.game.screen, Playing);
            EXPECT_TRUE(m.daily.active);
            EXPECT_FALSE(m.daily.practice);
            EXPECT_EQ(m.daily.day, kToday);
            EXPECT_TRUE(dailyNow() == paused) << dailyNow().text << "\nwas\n" << paused.text;
            EXPECT_FALSE(m.resumeDaily) << "back on screen, it is paused no more";
            EXPECT_EQ(m.daily.days.size(), 1u);

            act(Act::Pause);
            EXPECT_EQ(m.game.mode, regularBehind ? Normal : NoGame);
            if (regularBehind) {
                EXPECT_EQ(dailyBoardText(m.game), regular);
            }
        }
    }
}

// A regular game paused after the daily takes RESUME over; the daily waits
// unfinished, and the day's page goes on with it without spending the
// day's one ranked game.
TEST_F(DailyFlowTest, ARegularGamePausedLaterTakesResumeAndThePageGoesOnWithTheDaily)
{
    pauseADaily();
    act(Act::StartTimed);
    ASSERT_FALSE(m.game.dailyDeal);
    shoot(Right, 4);
    ASSERT_EQ(m.game.screen, Playing);
    const int32_t timedScore = m.game.score;
    EXPECT_TRUE(act(Act::Pause).writeSettings) << "resume=daily goes";
    EXPECT_FALSE(m.resumeDaily);

    press(Act::Resume);
    EXPECT_EQ(m.game.screen, Playing);
    EXPECT_EQ(m.game.mode, Timed);
    EXPECT_FALSE(m.daily.active);
    EXPECT_EQ(m.game.score, timedScore);
    act(Act::Pause);

    ASSERT_TRUE(hasUnfinishedDaily(m));
    EXPECT_FALSE(dailyDayOf(m, kToday)->result.ended);
    act(Act::StartDaily);
    ASSERT_EQ(m.game.screen, DailyPage);
    EXPECT_EQ(dailyButtonLabel(m, m.ui.dailyDay), "GO ON WITH TODAY'S BOARD");
    act(Act::StartDaily);
    EXPECT_EQ(m.game.screen, Playing);
    EXPECT_TRUE(m.daily.active);
    EXPECT_FALSE(m.daily.practice);
    EXPECT_TRUE(dailyNow() == paused);
    EXPECT_EQ(m.daily.days.size(), 1u) << "still the one ranked game of the day";

    // And the TIMED game is still there behind it.
    act(Act::Pause);
    EXPECT_EQ(m.game.mode, Timed);
    EXPECT_EQ(m.game.score, timedScore);
}

// Practice keeps nothing to resume: pausing a practice game of an earlier
// day leaves RESUME on the ranked daily paused before it.
TEST_F(DailyFlowTest, APausedPracticeLeavesResumeOnThePausedDaily)
{
    pauseADaily();
    act(Act::StartDaily);
    ASSERT_EQ(m.game.screen, DailyPage);
    act(Act::PageBack);
    act(Act::StartDaily);
    ASSERT_TRUE(m.daily.practice);
    act(Act::Pause);
    EXPECT_TRUE(m.resumeDaily);
    press(Act::Resume);
    EXPECT_TRUE(m.daily.active);
    EXPECT_FALSE(m.daily.practice);
    EXPECT_TRUE(dailyNow() == paused);
}

// A clock set back behind the last ranked day: the page's button practises
// today's board, and nothing of the day book changes.
TEST_F(DailyFlowTest, AClockSetBackOnlyPractises)
{
    DailyDay later;
    later.result = DailyResult{20, 900, 2, true};
    later.shots = {{Top, 1}, {Left, 2}};
    m.daily.days = {later};
    const std::string file = dailyFileText(m.daily.days);
    ASSERT_FALSE(file.empty());

    Effects owed = act(Act::StartDaily);
    ASSERT_EQ(m.game.screen, DailyPage);
    EXPECT_EQ(dailyButtonLabel(m, m.ui.dailyDay), "PRACTICE TODAY'S BOARD");
    owed |= act(Act::StartDaily);
    EXPECT_EQ(m.game.screen, Playing);
    EXPECT_TRUE(m.daily.practice);
    EXPECT_EQ(m.daily.day, kToday);
    owed |= shoot(Right, 7);
    ASSERT_EQ(m.game.screen, Playing);
    owed |= act(Act::Pause);
    ASSERT_EQ(m.game.screen, Menu);
    EXPECT_FALSE(m.resumeDaily) << "practice is never resumed";
    EXPECT_FALSE(canResume(m));
    EXPECT_FALSE(owed.writeDailyFile);
    EXPECT_EQ(dailyFileText(m.daily.days), file);
}

// settings.txt keeps which game RESUME brings back and that the card was
// seen, beside lines the game does not own.
TEST_F(DailyFlowTest, TheDailyLinesOfTheSettingsReadBackAsWritten)
{
    const struct {
        const char* before;
        bool resumeDaily, introSeen;
        const char* after;
    } cases[] = {
        {"sound=off\n", true, true, "sound=off\nresume=daily\ndaily_intro=seen\n"},
        {"resume=daily\nserver=http://x\ndaily_intro=seen\n", false, true, "server=http://x\ndaily_intro=seen\n"},
        {"resume=daily\ndaily_intro=seen\n", false, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        BoardSetting kept = boardInSettings(c.before);
        kept.resumeDaily = c.resumeDaily;
        kept.dailyIntroSeen = c.introSeen;
        const std::string text = withBoardSetting(c.before, kept);
        EXPECT_EQ(text, c.after);
        const BoardSetting read = boardInSettings(text);
        EXPECT_EQ(read.resumeDaily, c.resumeDaily);
        EXPECT_EQ(read.dailyIntroSeen, c.introSeen);
    }
    // Only the game's own words count.
    EXPECT_FALSE(boardInSettings("resume=yes\n").resumeDaily);
    EXPECT_FALSE(boardInSettings("daily_intro=1\n").dailyIntroSeen);
}

// A restart reads the three files the game wrote: the save (the regular
// game), the daily file and settings.txt. A daily left on screen reopens by
// itself; a paused one waits for RESUME; a regular game on screen stays.
TEST_F(DailyFlowTest, ARestartReopensADailyOnlyWhenItWasNotPaused)
{
    const struct {
        const char* what;
        std::function<void(DailyFlowTest&)> before;  // after the daily's two shots
        bool reopens;
        ScreenState screen;
    } cases[] = {
        {"quit on the daily", [](DailyFlowTest&) {}, true, Playing},
        {"paused, quit on the menu", [](DailyFlowTest& t) { t.act(Act::Pause); }, false, Menu},
        {"paused, quit in a NORMAL game begun after",
         [](DailyFlowTest& t) {
             t.act(Act::Pause);
             t.act(Act::StartNormal);
         },
         false, Playing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        playTodaysBoard(q);
        shoot(Right, 7);
        shoot(Left, 6);
        ASSERT_EQ(m.game.screen, Playing);
        const Board played = dailyNow();
        c.before(*this);
        // What the app wrote, as it writes it.
        const std::string save = writeSaveText(m.game, regularRules(m));
        const std::string daily = dailyFileText(m.daily.days);
        BoardSetting kept;
        kept.resumeDaily = m.resumeDaily;
        kept.dailyIntroSeen = m.dailyIntroSeen;
        const std::string settings = withBoardSetting("", kept);

        TestScreen later;
        fresh(later);
        later.m.dailyIntroSeen = false;
        testing::internal::CaptureStdout();  // the save's reader says what it read
        const SaveContents contents = readSaveText(save.data(), save.size());
        restoreSavedGame(later.m.game, SaveSource::Read, contents, [](const GameState&) {});
        testing::internal::GetCapturedStdout();
        later.m.daily.days = readDailyFile(daily).entries;
        const BoardSetting read = boardInSettings(settings);
        later.m.resumeDaily = read.resumeDaily;
        later.m.dailyIntroSeen = read.dailyIntroSeen;

        EXPECT_EQ(reopenDailyAtStart(later.m), c.reopens);
        EXPECT_TRUE(later.m.dailyIntroSeen);
        EXPECT_EQ(later.m.game.screen, c.screen);
        EXPECT_EQ(later.m.daily.active, c.reopens);
        if (!c.reopens && c.screen == Menu) {
            EXPECT_TRUE(resumesDaily(later.m));
            doAction(later.m, Action{Act::Resume}, later.now);
        }
        if (c.screen == Menu || c.reopens) {
            ASSERT_TRUE(later.m.daily.active);
            EXPECT_EQ(later.m.game.screen, Playing);
            EXPECT_EQ(dailyBoardText(later.m.game), played.text);
            EXPECT_EQ(later.m.game.score, played.score);
        } else {
            EXPECT_EQ(later.m.game.mode, Normal);
            EXPECT_FALSE(later.m.game.dailyDeal);
        }
    }
}

// The day's page shows its card the first time: any way of putting it away
// plays nothing and asks for daily_intro=seen; the page's MENU leaves it for
// next time. Once seen, it never shows again.
TEST_F(DailyFlowTest, TheFirstCardShowsOnceAndPlaysNothing)
{
    const struct {
        const char* how;
        std::function<Effects(DailyFlowTest&)> away;
        bool seen;
    } ways[] = {
        {"Return or Space", [](DailyFlowTest& t) { return t.press(Act::Confirm); }, true},
        {"D or pad A", [](DailyFlowTest& t) { return t.press(Act::StartDaily); }, true},
        {"a tap on its button", [](DailyFlowTest& t) { return t.tap({(kDailyIntroOk.left + kDailyIntroOk.right) / 2, kDailyIntroOk.bottom - 2}); }, true},
        {"a tap where the page's button will be", [](DailyFlowTest& t) { return t.tap({160, 405}); }, true},
        {"a tap anywhere", [](DailyFlowTest& t) { return t.tap({30, 40}); }, true},
        {"MENU (Backspace, pad B)", [](DailyFlowTest& t) { return t.press(Act::ToMenu); }, false},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        restart();
        m.dailyIntroSeen = false;
        EXPECT_FALSE(act(Act::StartDaily).writeSettings);
        ASSERT_EQ(m.game.screen, DailyPage);
        const Effects owed = way.away(*this);
        EXPECT_EQ(m.dailyIntroSeen, way.seen);
        EXPECT_EQ(owed.writeSettings, way.seen);
        EXPECT_EQ(m.game.screen, way.seen ? DailyPage : Menu);
        EXPECT_FALSE(m.daily.active) << "the card plays nothing";
        EXPECT_TRUE(m.daily.days.empty());
        if (!way.seen) continue;

        BoardSetting kept;
        kept.dailyIntroSeen = m.dailyIntroSeen;
        EXPECT_EQ(withBoardSetting("", kept), "daily_intro=seen\n");
        // Back to the menu and in again: the page's button plays at once.
        act(Act::ToMenu);
        EXPECT_FALSE(act(Act::StartDaily).writeSettings);
        tap({160, 405});
        EXPECT_EQ(m.game.screen, Playing);
        EXPECT_TRUE(m.daily.active);
        EXPECT_FALSE(m.daily.practice);
    }
}

}  // namespace
