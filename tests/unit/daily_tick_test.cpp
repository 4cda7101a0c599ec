// A daily record replays to the game the tick plays: the replay settles a
// shot without frames, particles or fireworks, and must land where the
// real game lands, with every cosmetic draw on.
#include <gtest/gtest.h>

#include <string>

#include "app/tick.h"
#include "game/actions.h"
#include "game/daily.h"
#include "game/events.h"
#include "game/interface.h"
#include "game/resolve.h"
#include "game/state.h"
#include "render/presentation.h"
#include "rules_fixture.h"

namespace {

struct Played {
    std::string board;
    int32_t score = 0;
    ScreenState screen = Menu;
    BlockColor next = 0, afterNext = 0;
    Random dealer;
};

// Plays the record as a player would: each lane shot on the play screen,
// then ticks until the shot has resolved, particles and all.
Played playThroughTicks(const std::string& text)
{
    DailyRecord record;
    std::string error;
    EXPECT_TRUE(parseDailyRecord(text, record, error)) << error;
    resetGameState();
    resetInterfaceState();
    resetPresentation();
    buildBurstTables();
    gameState.random.reseed(99);
    gameState.bestScore[Hard - 1] = 50;
    newDailyGame(gameState, record.day);
    rules_test::MuteStdout mute;
    int bursts = 0;
    for (const DailyShot& shot : record.shots) {
        Action a{Act::Shoot};
        a.side = shot.side;
        a.lane = shot.lane;
        doAction(a);
        for (int tick = 0; tick < 5000 && (gameState.shotActive != 0 || gameState.busy != 0); ++tick) {
            runTick(nullptr);
            bursts = std::max(bursts, gameState.particleCount);
        }
    }
    EXPECT_GT(bursts, 0) << "the live game made no particles";
    EXPECT_EQ(gameState.bestScore[Hard - 1], 50) << "a daily game raised HARD's best";
    return Played{dailyBoardText(gameState), gameState.score, gameState.screen, gameState.nextColor, gameState.afterNextColor,
                  gameState.random};
}

TEST(DailyTickTest, AReplayLandsWhereTheTickedGameLands)
{
    for (const char* text : {"QD1 1 B4 R8 L5 R3 T3 T3 B2 T4 T4 T1", "QD1 365 R5 B7 R3 B2 T3 R6 T4 T4 B4 T6 B5 T4 T1",
                             "QD1 40 R4 L5 T4 R5 T3 L5 R5 T7 R5 T5 T7 T7 B2 L2 R8 L3 L7 T1 B5 R2 R3 B1 B3 B3 B1 T7"}) {
        SCOPED_TRACE(text);
        const Played live = playThroughTicks(text);

        resetGameState();
        gameState.random.reseed(5);  // the ordinary generator decides nothing here
        const DailyReplay replay = replayDaily(text);
        ASSERT_TRUE(replay.ok) << replay.error;
        EXPECT_EQ(replay.board, live.board);
        EXPECT_EQ(replay.score, live.score);
        EXPECT_EQ(replay.game.screen, live.screen);
        EXPECT_EQ(replay.game.nextColor, live.next);
        EXPECT_EQ(replay.game.afterNextColor, live.afterNext);
        EXPECT_TRUE(replay.game.random == live.dealer);
        EXPECT_EQ(gameState.particleCount, 0);
        EXPECT_EQ(gameEvents.shotsResolved, 0) << "a replay left events for the listeners";
    }
}

}  // namespace
