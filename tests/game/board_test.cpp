// Dealing a board and looking up cells.
#include <gtest/gtest.h>

#include <cstdlib>

#include "game/board.h"
#include "midend/interface.h"
#include "game/state.h"
#include "tests/support/test_quarv.h"

namespace {

// Each test gets its own midend; q comes before m so m binds to an already built member.
class BoardTest : public ::testing::Test {
protected:
    TestQuarv q;
    Midend& m = q.m;
};

// Checks what every fresh deal must hold: 64 blocks in six colours, an empty border ring, cell
// positions, no two equal neighbours and a queue of two valid colours.
void expectDealtBoard(const GameState& gs)
{
    int sum = 0;
    // Colours run 1..6; slot 0 stands for an empty cell and must count nothing.
    for (int c = 1; c <= 6; ++c) sum += gs.colorCounts[c];
    EXPECT_EQ(gs.colorCounts[0], 0);
    EXPECT_EQ(sum, 64);
    EXPECT_EQ(gs.blocksOnBoard, 64);

    int counted[7] = {};
    for (int column = 0; column < 10; ++column) {
        for (int row = 0; row < 10; ++row) {
            const Cell& cell = gs.board[column][row];
            // Positions step 32 per cell and centre the 10x10 grid on 0: column 0 sits at -160,
            // column 9 at 128.
            EXPECT_EQ(cell.x, 32 * column - 160);
            EXPECT_EQ(cell.y, 32 * row - 160);
            if (!isPlayable(column, row)) {
                EXPECT_EQ(cell.color, 0) << column << "," << row;
                continue;
            }
            ASSERT_GE(cell.color, 1);
            ASSERT_LE(cell.color, 6);
            counted[cell.color] += 1;
            // Each playable cell is compared with its right and lower neighbours, so every
            // adjacent pair is checked once; the bounds keep the comparison within columns and
            // rows up to 8.
            if (column < 8) {
                EXPECT_NE(cell.color, gs.board[column + 1][row].color);
            }
            if (row < 8) {
                EXPECT_NE(cell.color, gs.board[column][row + 1].color);
            }
        }
    }
    // The recount must agree with colorCounts colour by colour.
    for (int c = 1; c <= 6; ++c) EXPECT_EQ(counted[c], gs.colorCounts[c]);
    EXPECT_GE(gs.nextColor, 1);
    EXPECT_LE(gs.nextColor, 6);
    EXPECT_GE(gs.afterNextColor, 1);
    EXPECT_LE(gs.afterNextColor, 6);
}

TEST_F(BoardTest, DealsAFullBoardWithoutEqualNeighboursForManySeeds)
{
    for (unsigned seed = 1; seed <= 200; ++seed) {
        m.game.random.reseed(seed);
        newGame(m.game);
        SCOPED_TRACE(seed);
        expectDealtBoard(m.game);
        // Stops at the first seed that fails, so one broken deal does not bury the report under
        // many more.
        if (HasFailure()) return;
    }
}

TEST_F(BoardTest, ClockStartsByGameType)
{
    const struct { GameMode mode; int32_t timeLeft; } cases[] = {
        {NoGame, 0}, {Normal, 0}, {Hard, 0}, {Timed, 30000}};
    for (const auto& c : cases) {
        m.game.mode = c.mode;
        // A nonzero start shows that newGame sets timeLeft in every mode, not only in Timed.
        m.game.timeLeft = 777;
        newGame(m.game);
        EXPECT_EQ(m.game.timeLeft, c.timeLeft) << c.mode;
    }
}

TEST_F(BoardTest, ResetsTheGameInProgressAndLeavesTheRest)
{
    GameState& gs = m.game;
    gs.mode = Hard;
    gs.screen = Scores;
    gs.bestScore[0] = 11;
    gs.bestScore[1] = 22;
    gs.bestScore[2] = 33;
    gs.shotColor = 4;
    m.ui.hoverRow = 3;
    m.ui.hoverCol = 5;
    gs.lastTick = 1234;
    gs.playerName = "Ada";
    gs.highScores[1][2] = {"Bob", 500};
    gs.particleCount = 9000;
    gs.score = 4200;
    gs.cleared = 17;
    gs.missStreak = 3;
    gs.shotSide = Left;
    gs.shotLane = 6;
    gs.shotActive = 2;
    gs.busy = 33;
    gs.board[0][4].color = 2;  // a block pushed into the border ring

    newGame(m.game);

    EXPECT_EQ(gs.mode, Hard);
    EXPECT_EQ(gs.screen, Scores);
    EXPECT_EQ(gs.bestScore[0], 11);
    EXPECT_EQ(gs.bestScore[1], 22);
    EXPECT_EQ(gs.bestScore[2], 33);
    EXPECT_EQ(gs.shotColor, 4);
    EXPECT_EQ(m.ui.hoverRow, 3);
    EXPECT_EQ(m.ui.hoverCol, 5);
    EXPECT_EQ(gs.lastTick, 1234u);
    EXPECT_EQ(gs.playerName, "Ada");
    EXPECT_EQ(gs.highScores[1][2].name, "Bob");
    EXPECT_EQ(gs.highScores[1][2].score, 500);

    EXPECT_EQ(gs.particleCount, 0);
    EXPECT_EQ(gs.score, 0);
    EXPECT_EQ(gs.cleared, 0);
    EXPECT_EQ(gs.missStreak, 0);
    EXPECT_EQ(gs.shotSide, Top);
    EXPECT_EQ(gs.shotLane, 0);
    EXPECT_EQ(gs.shotActive, 0);
    EXPECT_EQ(gs.busy, 0);
    expectDealtBoard(m.game);
}

TEST_F(BoardTest, DrawsTheQueueBeforeTheDealInAFixedOrder)
{
    m.game.random.reseed(99);
    // Draws in the order newGame must use them; % 6 + 1 turns each raw value into a colour 1..6.
    const int first = m.game.random.next() % 6 + 1;
    const int second = m.game.random.next() % 6 + 1;
    const int firstCell = m.game.random.next() % 6 + 1;
    m.game.random.reseed(99);
    newGame(m.game);
    // The first draw fills afterNextColor and the second nextColor, then the deal begins with cell
    // (1,1).
    EXPECT_EQ(m.game.afterNextColor, first);
    EXPECT_EQ(m.game.nextColor, second);
    EXPECT_EQ(m.game.board[1][1].color, firstCell);  // nothing to compare with yet
}

TEST_F(BoardTest, CellAtSeesOnlyThePlayfield)
{
    m.game.random.reseed(7);
    newGame(m.game);
    GameState& gs = m.game;
    // Blocks in the border ring stay invisible to the rules.
    gs.board[0][4] = {3, 1, 2};
    gs.board[9][4] = {3, 1, 2};
    gs.board[4][0] = {3, 1, 2};
    gs.board[4][9] = {3, 1, 2};
    const struct { int column, row; } outside[] = {
        {0, 4}, {9, 4}, {4, 0}, {4, 9}, {-1, 4}, {10, 4}, {4, -1}, {4, 10},
        {0, 0}, {9, 9}, {-2147483647 - 1, 3}, {3, 2147483647}};
    for (const auto& p : outside) {
        const Cell cell = cellAt(m.game, p.column, p.row);
        // Every spot outside columns and rows 1..8 gives a zeroed cell, coordinates included, even
        // where a block sits in the ring.
        EXPECT_EQ(cell.color, 0) << p.column << "," << p.row;
        EXPECT_EQ(cell.x, 0);
        EXPECT_EQ(cell.y, 0);
    }
    for (int column = 1; column <= 8; ++column) {
        for (int row = 1; row <= 8; ++row) {
            const Cell cell = cellAt(m.game, column, row);
            EXPECT_EQ(cell.color, gs.board[column][row].color);
            EXPECT_EQ(cell.x, gs.board[column][row].x);
        }
    }
}

}  // namespace
