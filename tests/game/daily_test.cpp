// The daily game: the day's deal and generator, pinned for ever, and its
// records replayed.
#include <gtest/gtest.h>

#include <string>

#include "midend/actions.h"
#include "game/board.h"
#include "game/daily.h"
#include "game/state.h"
#include "tests/support/test_quarv.h"

namespace {

class DailyTest : public ::testing::Test {
protected:
    TestQuarv q;
    Midend& m = q.m;
};

// Pinned for ever: a change that deals any of these days differently
// changes a board that players have already played and shared.
TEST_F(DailyTest, GoldenDays)
{
    struct Day {
        int32_t day;
        const char* board;  // rows from the top, each left to right
        BlockColor next, afterNext;
        int32_t draws[20];  // the day's generator, fresh
    };
    const Day days[] = {
        {1, "4131321236231435536165631213121526312164634642321535314323132564", 3, 4,
         {915581073, 1090021484, 535946295, 1554262548, 1035820868, 2118637818, 524171432, 1775396563, 805906650,
          557538691, 1790110419, 1717633796, 715618952, 2005737827, 1386987001, 1256246732, 206719002, 321646896,
          1773357987, 243750573}},
        {2, "5143143465356313365412454162316135461345461324565356456221625256", 4, 6,
         {1490445305, 906978783, 1145971966, 1366601620, 286116612, 1405459161, 98979386, 1687597074, 1215897807,
          1263356996, 1785360513, 1843449833, 1385175090, 2007073350, 1522048474, 636550486, 197959640, 2004312988,
          1056138172, 1781263385}},
        {17, "4526132423125656565312132162435245261414635162655613412661256545", 4, 1,
         {157124610, 1638848343, 2005315485, 993469180, 1684276951, 1100441669, 2022254988, 1938219332, 1391985883,
          887389137, 1785315703, 246667922, 1074323052, 688018633, 2055885070, 2011219982, 920516027, 1383895408,
          661292597, 1759849972}},
        {365, "1536164621653132651253614645125614262141426212135154365635461561", 4, 6,
         {1586981501, 606120195, 905257368, 962895754, 1464908828, 1532858639, 225987366, 20570304, 2041640897,
          1938306165, 670637345, 1074362484, 1811130295, 1012385779, 1809995754, 1491896123, 1312062178, 1006746382,
          585922724, 1572091320}},
        {10000, "2364531441364525364324566361432125261263461324566364153254325265", 5, 4,
         {1736255055, 126635728, 402385399, 595500320, 427121591, 1508063331, 1181362792, 1942535120, 1055640258,
          1340424705, 1902087843, 820115067, 1267235367, 1796428856, 1095868671, 679967510, 1454748999, 15788478,
          663337580, 593450681}},
    };
    for (const Day& d : days) {
        SCOPED_TRACE(d.day);
        Random generator(dailySeed(d.day));
        for (int k = 0; k < 20; ++k) EXPECT_EQ(generator.next(), d.draws[k]) << "draw " << k;

        // Whatever the game's generator held before, the day's seed deals.
        Game game;
        game.random.reseed(12345);
        newDailyGame(game, d.day);
        EXPECT_EQ(dailyBoardText(game), d.board);
        EXPECT_EQ(game.nextColor, d.next);
        EXPECT_EQ(game.afterNextColor, d.afterNext);
        EXPECT_EQ(game.mode, Hard);
        EXPECT_EQ(game.screen, Playing);
        EXPECT_TRUE(game.dailyDeal);
    }
}

// Pinned for ever, like the days: records played on them and what they
// replay to.
TEST_F(DailyTest, GoldenRecords)
{
    struct Case {
        const char* record;
        int32_t score, shots;
        bool ended;
        const char* board;
        std::vector<int32_t> points;
    };
    const Case cases[] = {
        {"QD1 1 B4 R8 L5 R3 T3 T3 B2 T4 T4 T1", 5700, 10, true,
         "5100021240000430305056303000001010000016456540326340010315125600",
         {3300, 300, 300, 300, 300, 300, 300, 300, 300, 0}},
        {"QD1 17 R7 L6 B7 T8 B5 T3 T1", 2700, 7, true,
         "4506135343005614261312565152431325660422402500000034620000300035", {300, 1200, 300, 300, 300, 300, 0}},
        {"QD1 365 R5 B7 R3 B2 T3 R6 T4 T4 B4 T6 B5 T4 T1", 6900, 13, true,
         "0000003620000002200101045000050600400204010434350000100032400001",
         {1200, 500, 1200, 1200, 300, 300, 300, 300, 300, 300, 500, 500, 0}},
        // A game still in progress.
        {"QD1 40 R4 L5 T4 R5 T3 L5 R5 T7 R5 T5 T7 T7 B2 L2 R8 L3 L7 T1 B5 R2 R3 B1 B3 B3 B1 T7", 7800, 26, false,
         "0001000602500000000000000000000000000050030000300004000000050640", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        const DailyReplay r = replayDaily(c.record);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.score, c.score);
        EXPECT_EQ(r.shots, c.shots);
        EXPECT_EQ(r.ended, c.ended);
        EXPECT_FALSE(r.cleared);
        EXPECT_EQ(r.board, c.board);
        if (!c.points.empty()) {
            EXPECT_EQ(r.shotPoints, c.points);
        }
        int32_t sum = 0;
        for (int32_t p : r.shotPoints) sum += p;
        EXPECT_EQ(sum, r.score);
    }
}

const char kLong[] = "QD1 40 R4 L5 T4 R5 T3 L5 R5 T7 R5 T5 T7 T7 B2 L2 R8 L3 L7 T1 B5 R2 R3 B1 B3 B3 B1 T7";

TEST_F(DailyTest, Records)
{
    struct Case {
        std::string record;
        bool ok;
        const char* error;  // a part of the message
        int32_t score, shots;
        bool ended;
    };
    const Case cases[] = {
        {"QD1 17 R7 L6 B7 T8 B5 T3 T1", true, "", 2700, 7, true},
        {"QD1 17 R7 L6 B7 T8 B5 T3 T1\n", true, "", 2700, 7, true},
        {"QD1 17 R7 L6 B7 T8 B5 T3 T1\r\n", true, "", 2700, 7, true},
        {"QD1 17", true, "", 0, 0, false},
        {"QD1 17 R7 L6 B7 T8 B5 T3 T1 T2", false, "shot 8 (T2) comes after the game ended", 2700, 7, true},
        {std::string(kLong) + " T1", false, "shot 27 (T1) goes into an empty lane", 7800, 26, false},
        {"QD1 17 R7 L9", false, "shot 2: 'L9' is not a side", 0, 0, false},
        {"QD1 17 L0", false, "shot 1: 'L0'", 0, 0, false},
        {"QD1 17 X4", false, "shot 1: 'X4'", 0, 0, false},
        {"QD1 17 l4", false, "shot 1: 'l4'", 0, 0, false},
        {"QD1 17 R7  L6", false, "shot 2: an empty shot", 0, 0, false},
        {"QD1 17 R7 ", false, "shot 2: an empty shot", 0, 0, false},
        {" QD1 17", false, "not a daily record", 0, 0, false},
        {"QD9 17 L4", false, "unknown record version 'QD9'", 0, 0, false},
        {"QD12 17 L4", false, "unknown record version 'QD12'", 0, 0, false},
        {"hello world", false, "not a daily record", 0, 0, false},
        {std::string("\x01\xff\0QD1", 6), false, "not a daily record: it must begin with 'QD1', not '???QD1'", 0, 0, false},
        {"", false, "the record is empty", 0, 0, false},
        {"QD1", false, "no day", 0, 0, false},
        {"QD1 0 L4", false, "bad day '0'", 0, 0, false},
        {"QD1 017 L4", false, "bad day '017'", 0, 0, false},
        {"QD1 -3", false, "bad day '-3'", 0, 0, false},
        {"QD1 99999999999", false, "bad day", 0, 0, false},
        {"QD1 3000000", false, "bad day", 0, 0, false},
        {"QD1 17" + std::string(4100, ' '), false, "longer than 4096 bytes", 0, 0, false},
        {[] { std::string s = "QD1 17"; for (int k = 0; k < 201; ++k) s += " T1"; return s; }(), false,
         "more than 200 shots", 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record.substr(0, 60));
        const DailyReplay r = replayDaily(c.record);
        EXPECT_EQ(r.ok, c.ok) << r.error;
        if (!c.ok) {
            EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
        }
        EXPECT_EQ(r.score, c.score);
        EXPECT_EQ(r.shots, c.shots);
        EXPECT_EQ(r.ended, c.ended);
    }
}

TEST_F(DailyTest, RecordTextRoundTripsAndABadOneKeepsWhatCameBeforeTheFault)
{
    DailyRecord record;
    std::string error;
    ASSERT_TRUE(parseDailyRecord("QD1 17 T1 R8 B4 L5", record, error));
    EXPECT_EQ(record.day, 17);
    ASSERT_EQ(record.shots.size(), 4u);
    EXPECT_EQ(record.shots[1].side, Right);
    EXPECT_EQ(record.shots[1].lane, 8);
    EXPECT_EQ(dailyRecordText(record), "QD1 17 T1 R8 B4 L5");

    EXPECT_FALSE(parseDailyRecord("QD1 17 T1 R8 Q4 L5", record, error));
    EXPECT_EQ(record.day, 17);
    EXPECT_EQ(record.shots.size(), 2u);

    // A record built in code is checked as a parsed one is.
    for (const DailyShot bad : {DailyShot{Top, 0}, DailyShot{Left, 9}, DailyShot{static_cast<ShotSide>(4), 3}}) {
        const DailyReplay r = replayDailyRecord(DailyRecord{17, {DailyShot{Right, 7}, bad}});
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.error.find("shot 2 is not a side"), std::string::npos) << r.error;
    }
    EXPECT_FALSE(replayDailyRecord(DailyRecord{0, {}}).ok);
}

TEST_F(DailyTest, AReplayLeavesTheRestOfTheGameAlone)
{
    GameState& gs = m.game;
    gs.bestScore[Hard - 1] = 100;
    gs.random.reseed(777);
    const Random ordinary = gs.random;
    gs.highScores[1][0] = {"Ada", 900};

    const DailyReplay r = replayDaily("QD1 1 B4 R8 L5 R3 T3 T3 B2 T4 T4 T1");
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(gs.bestScore[Hard - 1], 100) << "a daily game raised HARD's best";
    EXPECT_TRUE(gs.random == ordinary) << "a replay drew from the ordinary generator";
    EXPECT_EQ(gs.highScores[1][0].score, 900);
    EXPECT_EQ(gs.particleCount, 0);
    // Its own game is left as the game ends, ready to be shown or resumed.
    EXPECT_EQ(r.game.screen, GameOver);
    EXPECT_EQ(r.game.score, 5700);
    EXPECT_TRUE(r.game.dailyDeal);
}

TEST_F(DailyTest, ARegularGameAfterADailyOneDealsFromTheOrdinaryGenerator)
{
    const struct { Act start; GameMode mode; } starts[] = {
        {Act::StartNormal, Normal}, {Act::StartHard, Hard}, {Act::StartTimed, Timed}};
    for (const auto& s : starts) {
        TestQuarv plain;
        plain.m.game.random.reseed(42);
        doAction(plain.m, Action{s.start}, plain.now);
        const std::string fresh = dailyBoardText(plain.m.game);

        TestQuarv afterDaily;
        Midend& m = afterDaily.m;
        newDailyGame(m.game, 17);
        m.game.screen = Menu;
        m.game.random.reseed(42);
        doAction(m, Action{s.start}, afterDaily.now);
        EXPECT_EQ(m.game.mode, s.mode);
        EXPECT_FALSE(m.game.dailyDeal);
        EXPECT_EQ(dailyBoardText(m.game), fresh) << s.mode;
    }
}

}  // namespace
