// Firing a block into a lane and pushing the lane.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "game/board.h"
#include "midend/daily_play.h"
#include "midend/interface.h"
#include "game/shot.h"
#include "game/state.h"
#include "rules_fixture.h"
#include "tests/support/test_quarv.h"

using namespace rules_test;

namespace {

// readyToShoot puts this colour in nextColor, so every launch fires it.
constexpr BlockColor kShotColor = 6;

// Board position of index k along a lane.
Cell& laneCell(GameState& gs, int side, int lane, int k)
{
    return (side == Top || side == Bottom) ? gs.board[lane][k] : gs.board[k][lane];
}

// A lane written as ten characters, index 0..9: '.' empty, '-' a restored
// colour of -1 (empty to the rules), a digit a colour.
void setLane(GameState& gs, int side, int lane, const std::string& text)
{
    for (int k = 0; k < 10; ++k) {
        // A '-' stores -1, which the launch treats as empty, as the last two push cases show.
        laneCell(gs, side, lane, k).color = text[k] == '.' ? 0 : text[k] == '-' ? -1 : text[k] - '0';
    }
}

// Reads a lane back in setLane's form, except that any colour of 0 or less, -1 included, comes
// back as '.'.
std::string laneText(GameState& gs, int side, int lane)
{
    std::string text;
    for (int k = 0; k < 10; ++k) {
        const BlockColor c = laneCell(gs, side, lane, k).color;
        text += c > 0 ? static_cast<char>('0' + c) : '.';
    }
    return text;
}

// A normal game on the play screen, an empty board and the shot's colour next.
void readyToShoot(Midend& m)
{
    m.game.random.reseed(3);
    startPlaying(m.game, Normal);
    clearBoard(m.game);
    m.game.nextColor = kShotColor;
    m.game.afterNextColor = 1;
}

class ShotTest : public ::testing::Test {
protected:
    void SetUp() override { readyToShoot(m); }
    TestQuarv q;
    Midend& m = q.m;
};

// landing is the lane index the launch writes; f and l are the two indices the push prints; after
// is the lane once pushed.
struct PushCase {
    int side;
    int lane;
    const char* before;
    int landing;
    int f;
    int l;
    const char* after;
};

// The shot takes two calls. From phase 0, the launch writes the colour into the empty cell just
// before the first block as seen from the shooter's side, sets phase 1 and busy 1, and counts the
// block. From phase 1, the push prints f and l, moves the run one step away from the shooter, and
// sets phase 2.
TEST_F(ShotTest, LaunchLandsBeforeTheFirstBlockAndPushMovesTheRun)
{
    // For example, Top into .....1234.: the first block is at 5, so the shot lands at 4, and the
    // run 6,1,2,3,4 moves from 4..8 to 5..9.
    const PushCase cases[] = {
        {Top, 3, ".....1234.", 4, 4, 9, ".....61234"},  // run pushed off the far end
        {Top, 3, ".....12...", 4, 4, 7, ".....612.."},  // run stops at a gap
        {Left, 4, ".12345123.", 0, 1, 9, ".612345123"}, // full lane: waits in the border
        {Bottom, 2, ".12345123.", 9, 8, 0, "123451236."},
        {Right, 2, ".123......", 4, 4, 0, "1236......"},
        {Bottom, 5, "....1.....", 5, 5, 3, "...16....."},
        {Left, 8, "........2.", 7, 7, 9, "........62"},
        {Top, 3, ".-...12...", 4, 4, 7, ".....612.."},  // a negative colour is no block
        {Top, 3, "....-12...", 4, 4, 7, ".....612.."},
    };
    for (const PushCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "side " << c.side << " lane " << c.lane << " " << c.before);
        TestQuarv fresh;  // each case from a fresh midend
        Midend& m = fresh.m;
        readyToShoot(m);
        setLane(m.game, c.side, c.lane, c.before);
        recount(m.game);
        const int32_t blocks = m.game.blocksOnBoard;

        shootBlock(m.game, c.side, c.lane, 0, liveEffects(m));
        ASSERT_EQ(m.game.shotActive, 1);
        EXPECT_EQ(m.game.busy, 1);
        EXPECT_EQ(laneCell(m.game, c.side, c.lane, c.landing).color, kShotColor);
        EXPECT_EQ(m.game.shotColor, kShotColor);
        EXPECT_EQ(m.game.blocksOnBoard, blocks + 1);
        EXPECT_EQ(m.game.colorCounts[kShotColor], 1);

        // The push happens when everything rests at home.
        for (int k = 0; k < 10; ++k) {
            Cell& cell = laneCell(m.game, c.side, c.lane, k);
            int32_t column = (c.side == Top || c.side == Bottom) ? c.lane : k;
            int32_t row = (c.side == Top || c.side == Bottom) ? k : c.lane;
            cell.x = homeX(column);
            cell.y = homeY(row);
        }
        Cell before[10];
        for (int k = 0; k < 10; ++k) before[k] = laneCell(m.game, c.side, c.lane, k);
        // busy is set to a marker value to show that the push leaves it untouched.
        m.game.busy = 20;

        testing::internal::CaptureStdout();
        shootBlock(m.game, m.game.shotSide, m.game.shotLane, 0, liveEffects(m));
        const std::string printed = testing::internal::GetCapturedStdout();

        EXPECT_EQ(printed, "f=" + std::to_string(c.f) + "\nl=" + std::to_string(c.l) + "\n");
        EXPECT_EQ(m.game.shotActive, 2);
        EXPECT_EQ(m.game.busy, 20);
        EXPECT_EQ(laneText(m.game, c.side, c.lane), c.after);
        EXPECT_EQ(m.game.blocksOnBoard, blocks + 1);
        // Whole cells moved: each block keeps the position it was drawn at.
        const int step = (c.side == Top || c.side == Left) ? 1 : -1;
        for (int k = c.f; k != c.l + step; k += step) {
            const Cell& moved = laneCell(m.game, c.side, c.lane, k);
            if (moved.color <= 0) continue;
            EXPECT_EQ(moved.x, before[k - step].x) << k;
            EXPECT_EQ(moved.y, before[k - step].y) << k;
        }
    }
}

// Launching into a full lane lands in the border cell, and its drawn start comes from the pointer.
// On Top, pointer 10 gives y -196 and -40 gives -246, moving one for one. Pointer 50 would pass
// the near border, so it is held at -160; Left is held at -160 alike.
TEST_F(ShotTest, StartPositionFollowsThePointerButNotPastTheNearBorder)
{
    struct {
        int side;
        int pointer;
        int32_t x;
        int32_t y;
    } cases[] = {
        {Top, 10, homeX(4), -196},    {Top, 50, homeX(4), -160},
        {Bottom, 317, homeX(4), 126}, {Bottom, 340, homeX(4), 134},
        {Left, 5, -171, homeY(4)},    {Left, 100, -160, homeY(4)},
        {Right, 300, 128, homeY(4)},  {Right, 310, 134, homeY(4)},
        {Top, -40, homeX(4), -246},   {Right, 100000, 99824, homeY(4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "side " << c.side << " pointer " << c.pointer);
        TestQuarv fresh;  // each case from a fresh midend
        Midend& m = fresh.m;
        readyToShoot(m);
        // A full pattern with empty borders makes the landing cell the border, at index 0 or 9.
        fillPattern(m.game);
        recount(m.game);
        shootBlock(m.game, c.side, 4, c.pointer, liveEffects(m));
        ASSERT_EQ(m.game.shotActive, 1);
        const int landing = (c.side == Top || c.side == Left) ? 0 : 9;
        const Cell& cell = laneCell(m.game, c.side, 4, landing);
        EXPECT_EQ(cell.color, kShotColor);
        EXPECT_EQ(cell.x, c.x);
        EXPECT_EQ(cell.y, c.y);
    }
}

// A launch into a lane with no block (column 3 or the empty border columns 0 and 9), a lane
// outside 0..9 or an unknown side records shotSide and shotLane and changes nothing else.
TEST_F(ShotTest, RefusedShotOnlyRecordsSideAndLane)
{
    struct {
        int side;
        int lane;
    } cases[] = {{Top, 3}, {Top, 9}, {Top, 0}, {Left, -5}, {Right, 100}, {Bottom, 3}, {7, 4}, {-1, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "side " << c.side << " lane " << c.lane);
        TestQuarv fresh;  // each case from a fresh midend
        Midend& m = fresh.m;
        readyToShoot(m);
        fillPattern(m.game);
        for (int row = 0; row < 10; ++row) m.game.board[3][row].color = 0;  // column 3 empty
        recount(m.game);
        m.game.afterNextColor = 2;  // on the board: nothing to repair
        Cell before[kBoardSize][kBoardSize];
        std::memcpy(before, m.game.board, sizeof before);

        // Reseeding just before the shot, then comparing the next draw with a fresh reseed, shows
        // that the refused shot drew nothing from the generator.
        m.game.random.reseed(11);
        shootBlock(m.game, c.side, c.lane, 40, liveEffects(m));
        const int nextDraw = m.game.random.next();
        m.game.random.reseed(11);
        EXPECT_EQ(nextDraw, m.game.random.next()) << "the generator was drawn from";

        EXPECT_EQ(m.game.shotSide, c.side);
        EXPECT_EQ(m.game.shotLane, c.lane);
        EXPECT_EQ(std::memcmp(before, m.game.board, sizeof before), 0);
        EXPECT_EQ(m.game.shotActive, 0);
        EXPECT_EQ(m.game.busy, 0);
        EXPECT_EQ(m.game.nextColor, kShotColor);
        EXPECT_EQ(m.game.afterNextColor, 2);
        // 56 is the 64 pattern blocks less the eight emptied in column 3.
        EXPECT_EQ(m.game.blocksOnBoard, 56);
    }
}

// On launch, nextColor takes the old afterNextColor (1). The new afterNextColor is drawn from
// colours on the board: 2, 3 or the 4 just fired. Fifty seeds vary the draw.
TEST_F(ShotTest, QueueMovesOnAndTheColourAfterNextIsOnTheBoard)
{
    for (unsigned seed = 1; seed <= 50; ++seed) {
        SCOPED_TRACE(seed);
        TestQuarv fresh;  // each case from a fresh midend
        Midend& m = fresh.m;
        readyToShoot(m);
        m.game.random.reseed(seed);
        paint(m.game, {{2, 2}, {5, 5}}, 2);
        paint(m.game, {{7, 1}}, 3);
        recount(m.game);
        m.game.nextColor = 4;
        m.game.afterNextColor = 1;  // not on the board
        shootBlock(m.game, Top, 2, 0, liveEffects(m));
        ASSERT_EQ(m.game.shotActive, 1);
        EXPECT_EQ(m.game.nextColor, 1);
        const BlockColor after = m.game.afterNextColor;
        EXPECT_TRUE(after == 2 || after == 3 || after == 4) << after;
    }
}

// Only a damaged save brings a push without a block in its lane; it must
// stay inside the board and still let the shot finish.
TEST_F(ShotTest, PushOfAnEmptyOrInvalidLaneFinishesTheShot)
{
    struct {
        int side;
        int lane;
    } cases[] = {{Top, 3}, {Left, 12}, {Right, -7}, {Bottom, 0}, {9, 4}, {-2, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "side " << c.side << " lane " << c.lane);
        TestQuarv fresh;  // each case from a fresh midend
        Midend& m = fresh.m;
        readyToShoot(m);
        fillPattern(m.game);
        for (int row = 0; row < 10; ++row) m.game.board[3][row].color = 0;
        recount(m.game);
        // Phase 1 skips the launch and goes straight to the push.
        m.game.shotActive = 1;
        m.game.busy = 9;
        m.game.afterNextColor = 1;  // not on the board: step T repairs it
        Cell before[kBoardSize][kBoardSize];
        std::memcpy(before, m.game.board, sizeof before);

        testing::internal::CaptureStdout();
        // With no block to push, nothing is printed and the board is unchanged, yet the phase
        // still moves to 2.
        shootBlock(m.game, c.side, c.lane, 0, liveEffects(m));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

        EXPECT_EQ(m.game.shotActive, 2);
        EXPECT_EQ(m.game.busy, 9);
        EXPECT_EQ(std::memcmp(before, m.game.board, sizeof before), 0);
        // The pattern uses colours 2 to 6, so the repaired afterNextColor lands in that range.
        EXPECT_GE(m.game.afterNextColor, 2);
        EXPECT_LE(m.game.afterNextColor, 6);
    }
}

// With phase 2, 5 or -1, the call records side and lane and replaces an afterNextColor that is not
// on the board. Phase, board and nextColor stay as they were.
TEST_F(ShotTest, OtherPhasesOnlyRepairTheQueue)
{
    fillPattern(m.game);
    recount(m.game);
    for (int32_t phase : {2, 5, -1}) {
        SCOPED_TRACE(phase);
        m.game.shotActive = phase;
        m.game.afterNextColor = 1;
        Cell before[kBoardSize][kBoardSize];
        std::memcpy(before, m.game.board, sizeof before);
        shootBlock(m.game, Left, 4, 0, liveEffects(m));
        EXPECT_EQ(m.game.shotActive, phase);
        EXPECT_EQ(m.game.shotSide, Left);
        EXPECT_EQ(m.game.shotLane, 4);
        EXPECT_EQ(std::memcmp(before, m.game.board, sizeof before), 0);
        EXPECT_NE(m.game.afterNextColor, 1);
        EXPECT_EQ(m.game.nextColor, kShotColor);
    }
}

}  // namespace
