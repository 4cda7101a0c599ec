// The rule side of a frame, run headless through the real conductor.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "app/tick.h"
#include "game/board.h"
#include "game/clock.h"
#include "midend/daily_play.h"
#include "game/frame.h"
#include "midend/interface.h"
#include "game/particles.h"
#include "game/resolve.h"
#include "game/shot.h"
#include "game/state.h"
#include "render/presentation.h"
#include "rules_fixture.h"

using namespace rules_test;

namespace {

uint32_t fakeTicks = 0;
uint32_t readFakeTicks() { return fakeTicks; }

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetGameState();
        resetInterfaceState();
        resetPresentation();
        gameState.random.reseed(5);
        buildBurstTables();
        fakeTicks = 0;
        setTickSource(readFakeTicks);
        startPlaying(Normal);
        fillPattern();
        recount();
    }
    void TearDown() override { setTickSource(nullptr); }

    MuteStdout mute_;
};

TEST_F(FrameTest, EachPhaseStartsInTheFirstFrameWithoutMovement)
{
    // From a pointer at logical x -16 the block starts 32 units left of the
    // home of border cell (0, 4).
    shootBlock(gameState, Left, 4, -16, liveEffects(m));
    ASSERT_EQ(gameState.board[0][4].x, -192);
    for (int frame = 1; frame <= 32; ++frame) {
        runTick(nullptr);
        ASSERT_EQ(gameState.shotActive, 1) << frame;
        ASSERT_EQ(gameState.busy, frame + 1);
    }
    EXPECT_EQ(gameState.board[0][4].x, -160);
    runTick(nullptr);
    EXPECT_EQ(gameState.shotActive, 2);
    EXPECT_EQ(gameState.busy, 34);

    // The pushed row now slides one whole cell.
    for (int frame = 1; frame <= 32; ++frame) {
        runTick(nullptr);
        ASSERT_EQ(gameState.shotActive, 2) << frame;
    }
    EXPECT_GE(gameState.busy, 40);
    runTick(nullptr);
    EXPECT_EQ(gameState.shotActive, 0);
    EXPECT_EQ(gameState.busy, 0);
    EXPECT_EQ(gameState.board[9][4].color, 0);  // fell off the far end
    EXPECT_EQ(gameState.blocksOnBoard, 64);
}

TEST_F(FrameTest, PushComesOneFrameAfterTheLastMove)
{
    struct {
        int side;
        int lane;
        int pointer;
        int pushFrame;
    } cases[] = {
        {Top, 5, 46, 1},      // starts exactly at the home of row 0
        {Bottom, 5, 317, 3},  // 2 units short of the home of row 9
        {Right, 2, 330, 27},  // 26 units beyond the home of column 9
        {Left, 4, -16, 33},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "side " << c.side << " pointer " << c.pointer);
        SetUp();
        shootBlock(gameState, c.side, c.lane, c.pointer, liveEffects(m));
        ASSERT_EQ(gameState.shotActive, 1);
        int frame = 0;
        while (gameState.shotActive == 1 && frame < 100) {
            runTick(nullptr);
            frame += 1;
        }
        EXPECT_EQ(frame, c.pushFrame);
    }
}

TEST_F(FrameTest, NothingSlidesOffThePlayScreen)
{
    shootBlock(gameState, Left, 4, -16, liveEffects(m));
    for (ScreenState screen : {Menu, Help, Scores, NameEntry, GameOver}) {
        gameState.screen = screen;
        runTick(nullptr);
        EXPECT_EQ(gameState.board[0][4].x, -192) << screen;
        EXPECT_EQ(gameState.busy, 1) << screen;
    }
}

TEST_F(FrameTest, ParticlesMoveOnlyOnPlayAndGameOver)
{
    const uint8_t white[4] = {255, 255, 255, 255};
    const struct {
        ScreenState screen;
        bool moves;
    } cases[] = {{Playing, true}, {GameOver, true}, {Menu, false}, {Help, false},
                 {Scores, false}, {NameEntry, false}};
    for (const auto& c : cases) {
        gameState.particleCount = 0;
        addParticle(gameState, white, 1.0f, 0.0f, 0.0f, -170.0f);  // over the border ring
        gameState.screen = c.screen;
        runTick(nullptr);
        EXPECT_EQ(gameState.particlePositions[0], c.moves ? 1.0f : 0.0f) << c.screen;
    }
}

TEST_F(FrameTest, TimedClockRunsOnlyWhilePlaying)
{
    gameState.mode = Timed;
    gameState.timeLeft = 30000;
    gameState.lastTick = 1000;
    fakeTicks = 1017;
    runTick(nullptr);
    EXPECT_EQ(gameState.timeLeft, 29983);
    EXPECT_EQ(gameState.lastTick, 1017u);

    // Ten seconds on the menu: the clock stands, then takes it in one step.
    gameState.screen = Menu;
    for (int i = 0; i < 10; ++i) {
        fakeTicks += 1000;
        runTick(nullptr);
    }
    EXPECT_EQ(gameState.timeLeft, 29983);
    EXPECT_EQ(gameState.lastTick, 1017u);
    gameState.screen = Playing;
    fakeTicks += 17;
    runTick(nullptr);
    EXPECT_EQ(gameState.timeLeft, 29983 - 10017);
    EXPECT_EQ(gameState.lastTick, fakeTicks);

    // Other game types keep their clock field as it is.
    gameState.mode = Hard;
    fakeTicks += 500;
    runTick(nullptr);
    EXPECT_EQ(gameState.timeLeft, 29983 - 10017);
}

TEST_F(FrameTest, TimedGameEndsOnlyBelowZeroOnAnyScreen)
{
    gameState.mode = Timed;
    gameState.timeLeft = 0;
    runTick(nullptr);
    EXPECT_EQ(gameState.screen, Playing);

    gameState.timeLeft = -1;
    gameState.screen = Menu;
    runTick(nullptr);
    EXPECT_EQ(gameState.screen, GameOver);
    EXPECT_EQ(gameState.timeLeft, 0);
}

TEST_F(FrameTest, ClockRunningOutFreezesTheShot)
{
    gameState.mode = Timed;
    gameState.timeLeft = 100;
    shootBlock(gameState, Left, 4, -16, liveEffects(m));
    for (int i = 0; i < 10; ++i) runTick(nullptr);
    const int32_t score = gameState.score;
    fakeTicks += 101;  // the clock drops to -1 in this frame and ends the game in the next
    runTick(nullptr);
    ASSERT_EQ(gameState.timeLeft, -1);
    runTick(nullptr);
    EXPECT_EQ(gameState.screen, GameOver);
    EXPECT_EQ(gameState.shotActive, 0);
    EXPECT_EQ(gameState.busy, 0);

    Cell frozen[kBoardSize][kBoardSize];
    std::memcpy(frozen, gameState.board, sizeof frozen);
    for (int i = 0; i < 60; ++i) runTick(nullptr);
    EXPECT_EQ(std::memcmp(frozen, gameState.board, sizeof frozen), 0);
    EXPECT_EQ(gameState.board[0][4].x, -192 + 12);
    EXPECT_EQ(gameState.score, score);
    EXPECT_EQ(gameState.screen, GameOver);
}

TEST_F(FrameTest, ShotCounterAndHoldCounterStopAtTheirLimit)
{
    // A damaged save may restore huge counts; they must never wrap negative.
    const struct { int32_t before, after; } busyCases[] = {
        {0, 0}, {1, 2}, {39, 40}, {INT32_MAX - 1, INT32_MAX}, {INT32_MAX, INT32_MAX}};
    for (const auto& c : busyCases) {
        gameState.busy = c.before;
        endPlayingFrame(gameState);
        EXPECT_EQ(gameState.busy, c.after) << c.before;
    }
    interfaceState.hoverRow = 3;
    interfaceState.holdFrames = INT32_MAX;
    countHoldFrame();
    EXPECT_EQ(interfaceState.holdFrames, INT32_MAX);
}

}  // namespace
