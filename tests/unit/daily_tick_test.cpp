// A daily record replays to the game the tick plays: the replay settles a
// shot without frames, particles or fireworks, and must land where the
// real game lands, with every cosmetic draw on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/tick.h"
#include "game/board.h"
#include "midend/actions.h"
#include "game/daily.h"
#include "midend/daily_play.h"
#include "game/events.h"
#include "midend/interface.h"
#include "game/resolve.h"
#include "game/state.h"
#include "render/presentation.h"
#include "tests/support/test_screen.h"

namespace {

struct Played {
    std::string board;
    int32_t score = 0;
    ScreenState screen = Menu;
    BlockColor next = 0, afterNext = 0;
    Random dealer;
    std::vector<int32_t> shotPoints;
    std::string printed;
};

// Plays the shots as a player would, from `start` on the play screen: each
// lane shot through doAction, then ticks until the board is still,
// particles and all.
Played playThroughTicks(const Game& start, const std::vector<DailyShot>& shots)
{
    TestScreen q;
    Midend& m = q.m;
    Presentation& p = q.p;
    GameState& gs = m.game;
    buildBurstTables(gs);
    static_cast<Game&>(gs) = start;
    m.daily.regular.random.reseed(99);  // the cosmetic draws' generator
    gs.bestScore[Hard - 1] = 50;
    Played played;
    int bursts = 0;
    testing::internal::CaptureStdout();
    for (const DailyShot& shot : shots) {
        const int32_t before = gs.score;
        Action a{Act::Shoot};
        a.side = shot.side;
        a.lane = shot.lane;
        doAction(m, a, q.now);
        for (int tick = 0; tick < 5000 && (gs.shotActive != 0 || gs.busy != 0); ++tick) {
            runTick(m, p, q.now, nullptr);
            bursts = std::max(bursts, gs.particleCount);
        }
        played.shotPoints.push_back(gs.score - before);
    }
    played.printed = testing::internal::GetCapturedStdout();
    EXPECT_GT(bursts, 0) << "the live game made no particles";
    EXPECT_EQ(gs.bestScore[Hard - 1], 50) << "a daily game raised HARD's best";
    played.board = dailyBoardText(gs);
    played.score = gs.score;
    played.screen = gs.screen;
    played.next = gs.nextColor;
    played.afterNext = gs.afterNextColor;
    played.dealer = gs.random;
    return played;
}

// A HARD board on which shooting colour 2 down column 4 clears it: the
// block lands on the 3 in row 8 and pushes it off, between two 2s.
Game boardThatClears()
{
    Game game;
    for (int column = 0; column < kBoardSize; ++column) {
        for (int row = 0; row < kBoardSize; ++row) game.board[column][row] = Cell{0, homeX(column), homeY(row)};
    }
    game.board[3][8].color = 2;
    game.board[4][8].color = 3;
    game.board[5][8].color = 2;
    game.colorCounts[2] = 2;
    game.colorCounts[3] = 1;
    game.blocksOnBoard = 3;
    game.nextColor = 2;
    game.afterNextColor = 3;
    game.mode = Hard;
    game.screen = Playing;
    game.dailyDeal = true;
    game.random.reseed(dailySeed(3));
    return game;
}

TEST(DailyTickTest, AReplayLandsWhereTheTickedGameLands)
{
    const struct {
        const char* what;
        const char* record;  // or null: the board that clears, shot down column 4
        bool ended, cleared;
    } cases[] = {
        {"ends in a miss", "QD1 1 B4 R8 L5 R3 T3 T3 B2 T4 T4 T1", true, false},
        {"a year on", "QD1 365 R5 B7 R3 B2 T3 R6 T4 T4 B4 T6 B5 T4 T1", true, false},
        {"unfinished", "QD1 40 R4 L5 T4 R5 T3 L5 R5 T7 R5 T5 T7 T7 B2 L2 R8 L3 L7 T1 B5 R2 R3 B1 B3 B3 B1 T7", false,
         false},
        {"the longest found",
         "QD1 77 T2 T3 R3 B3 T2 B2 R5 T2 B2 R3 R5 R5 R5 B4 R2 B4 R6 B3 R1 R1 B7 R3 T5 T5 R2 T7 B2 R7 T4 T5 T1", true,
         false},
        {"clears the board", nullptr, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Game start;
        DailyRecord record;
        if (c.record) {
            std::string error;
            ASSERT_TRUE(parseDailyRecord(c.record, record, error)) << error;
            newDailyGame(start, record.day);
        } else {
            start = boardThatClears();
            record.shots = {{Top, 4}};
        }
        const Played live = playThroughTicks(start, record.shots);
        EXPECT_NE(live.printed.find("f="), std::string::npos) << "live play prints the push's lines";

        // A running game beside the replay, whose generator decides nothing
        // here, and which the replay must leave alone.
        TestScreen bystander;
        bystander.m.game.random.reseed(5);
        testing::internal::CaptureStdout();
        const DailyReplay replay = c.record ? replayDailyRecord(record) : replayShots(start, record.shots);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "a replay printed";
        ASSERT_TRUE(replay.ok) << replay.error;
        EXPECT_EQ(replay.ended, c.ended);
        EXPECT_EQ(replay.cleared, c.cleared);
        EXPECT_EQ(replay.shotPoints, live.shotPoints);
        EXPECT_EQ(replay.board, live.board);
        EXPECT_EQ(replay.score, live.score);
        EXPECT_EQ(replay.game.screen, live.screen);
        EXPECT_EQ(replay.game.nextColor, live.next);
        EXPECT_EQ(replay.game.afterNextColor, live.afterNext);
        EXPECT_TRUE(replay.game.random == live.dealer);
        EXPECT_EQ(bystander.m.game.particleCount, 0);
        EXPECT_EQ(bystander.m.events.shotsResolved, 0) << "a replay left events for the listeners";
    }
}

}  // namespace
