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
#include "tests/support/test_screen.h"

using namespace rules_test;

namespace {

// A game on the play screen over a board that cannot match.
void startPlayingPattern(GameState& gs)
{
    gs.random.reseed(5);
    buildBurstTables(gs);
    startPlaying(gs, Normal);
    fillPattern(gs);
    recount(gs);
}

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        startPlayingPattern(gs);
    }

    TestScreen q;
    Midend& m = q.m;
    Presentation& p = q.p;
    GameState& gs = m.game;
    Now now{0, 0};  // the clock moves only when a test moves it
    MuteStdout mute_;
};

TEST_F(FrameTest, EachPhaseStartsInTheFirstFrameWithoutMovement)
{
    // From a pointer at logical x -16 the block starts 32 units left of the
    // home of border cell (0, 4).
    shootBlock(gs, Left, 4, -16, liveEffects(m));
    ASSERT_EQ(gs.board[0][4].x, -192);
    for (int frame = 1; frame <= 32; ++frame) {
        runTick(m, p, now, nullptr);
        ASSERT_EQ(gs.shotActive, 1) << frame;
        ASSERT_EQ(gs.busy, frame + 1);
    }
    EXPECT_EQ(gs.board[0][4].x, -160);
    runTick(m, p, now, nullptr);
    EXPECT_EQ(gs.shotActive, 2);
    EXPECT_EQ(gs.busy, 34);

    // The pushed row now slides one whole cell.
    for (int frame = 1; frame <= 32; ++frame) {
        runTick(m, p, now, nullptr);
        ASSERT_EQ(gs.shotActive, 2) << frame;
    }
    EXPECT_GE(gs.busy, 40);
    runTick(m, p, now, nullptr);
    EXPECT_EQ(gs.shotActive, 0);
    EXPECT_EQ(gs.busy, 0);
    EXPECT_EQ(gs.board[9][4].color, 0);  // fell off the far end
    EXPECT_EQ(gs.blocksOnBoard, 64);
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
        TestScreen fresh;  // each case from the same start
        Midend& m = fresh.m;
        Presentation& p = fresh.p;
        GameState& gs = m.game;
        startPlayingPattern(gs);
        shootBlock(gs, c.side, c.lane, c.pointer, liveEffects(m));
        ASSERT_EQ(gs.shotActive, 1);
        int frame = 0;
        while (gs.shotActive == 1 && frame < 100) {
            runTick(m, p, now, nullptr);
            frame += 1;
        }
        EXPECT_EQ(frame, c.pushFrame);
    }
}

TEST_F(FrameTest, NothingSlidesOffThePlayScreen)
{
    shootBlock(gs, Left, 4, -16, liveEffects(m));
    for (ScreenState screen : {Menu, Help, Scores, NameEntry, GameOver}) {
        gs.screen = screen;
        runTick(m, p, now, nullptr);
        EXPECT_EQ(gs.board[0][4].x, -192) << screen;
        EXPECT_EQ(gs.busy, 1) << screen;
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
        gs.particleCount = 0;
        addParticle(gs, white, 1.0f, 0.0f, 0.0f, -170.0f);  // over the border ring
        gs.screen = c.screen;
        runTick(m, p, now, nullptr);
        EXPECT_EQ(gs.particlePositions[0], c.moves ? 1.0f : 0.0f) << c.screen;
    }
}

TEST_F(FrameTest, TimedClockRunsOnlyWhilePlaying)
{
    gs.mode = Timed;
    gs.timeLeft = 30000;
    gs.lastTick = 1000;
    now.ticks = 1017;
    runTick(m, p, now, nullptr);
    EXPECT_EQ(gs.timeLeft, 29983);
    EXPECT_EQ(gs.lastTick, 1017u);

    // Ten seconds on the menu: the clock stands, then takes it in one step.
    gs.screen = Menu;
    for (int i = 0; i < 10; ++i) {
        now.ticks += 1000;
        runTick(m, p, now, nullptr);
    }
    EXPECT_EQ(gs.timeLeft, 29983);
    EXPECT_EQ(gs.lastTick, 1017u);
    gs.screen = Playing;
    now.ticks += 17;
    runTick(m, p, now, nullptr);
    EXPECT_EQ(gs.timeLeft, 29983 - 10017);
    EXPECT_EQ(gs.lastTick, now.ticks);

    // Other game types keep their clock field as it is.
    gs.mode = Hard;
    now.ticks += 500;
    runTick(m, p, now, nullptr);
    EXPECT_EQ(gs.timeLeft, 29983 - 10017);
}

TEST_F(FrameTest, TimedGameEndsOnlyBelowZeroOnAnyScreen)
{
    gs.mode = Timed;
    gs.timeLeft = 0;
    runTick(m, p, now, nullptr);
    EXPECT_EQ(gs.screen, Playing);

    gs.timeLeft = -1;
    gs.screen = Menu;
    runTick(m, p, now, nullptr);
    EXPECT_EQ(gs.screen, GameOver);
    EXPECT_EQ(gs.timeLeft, 0);
}

TEST_F(FrameTest, ClockRunningOutFreezesTheShot)
{
    gs.mode = Timed;
    gs.timeLeft = 100;
    shootBlock(gs, Left, 4, -16, liveEffects(m));
    for (int i = 0; i < 10; ++i) runTick(m, p, now, nullptr);
    const int32_t score = gs.score;
    now.ticks += 101;  // the clock drops to -1 in this frame and ends the game in the next
    runTick(m, p, now, nullptr);
    ASSERT_EQ(gs.timeLeft, -1);
    runTick(m, p, now, nullptr);
    EXPECT_EQ(gs.screen, GameOver);
    EXPECT_EQ(gs.shotActive, 0);
    EXPECT_EQ(gs.busy, 0);

    Cell frozen[kBoardSize][kBoardSize];
    std::memcpy(frozen, gs.board, sizeof frozen);
    for (int i = 0; i < 60; ++i) runTick(m, p, now, nullptr);
    EXPECT_EQ(std::memcmp(frozen, gs.board, sizeof frozen), 0);
    EXPECT_EQ(gs.board[0][4].x, -192 + 12);
    EXPECT_EQ(gs.score, score);
    EXPECT_EQ(gs.screen, GameOver);
}

TEST_F(FrameTest, ShotCounterAndHoldCounterStopAtTheirLimit)
{
    // A damaged save may restore huge counts; they must never wrap negative.
    const struct { int32_t before, after; } busyCases[] = {
        {0, 0}, {1, 2}, {39, 40}, {INT32_MAX - 1, INT32_MAX}, {INT32_MAX, INT32_MAX}};
    for (const auto& c : busyCases) {
        gs.busy = c.before;
        endPlayingFrame(gs);
        EXPECT_EQ(gs.busy, c.after) << c.before;
    }
    m.ui.hoverRow = 3;
    m.ui.holdFrames = INT32_MAX;
    countHoldFrame(m.ui);
    EXPECT_EQ(m.ui.holdFrames, INT32_MAX);
}

}  // namespace
