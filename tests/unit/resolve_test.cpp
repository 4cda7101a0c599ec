// Settling a shot: groups, clearing, scoring, the end of a game, the queue.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "assets/texture.h"
#include "game/board.h"
#include "midend/daily_play.h"
#include "midend/interface.h"
#include "game/palette.h"
#include "game/resolve.h"
#include "game/state.h"
#include "rules_fixture.h"

using namespace rules_test;

namespace {

class ResolveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetGameState();
        resetInterfaceState();
        gameState.random.reseed(7);
        buildBurstTables();
        startPlaying(Normal);
        fillPattern();
    }
};

struct ShapeCase {
    const char* name;
    std::vector<std::pair<int, int>> cells;
    int32_t scoreChange;
    int32_t clockChange;
};

// Each shape in colour 1 on a board that cannot match otherwise; the score
// is 100 x match points x groups.
TEST_F(ResolveTest, ScoresEachClearedShape)
{
    const std::vector<ShapeCase> cases = {
        {"three in a line", {{1, 1}, {2, 1}, {3, 1}}, 300, 945},
        {"L of three", {{1, 1}, {2, 1}, {1, 2}}, 300, 945},
        {"four in a line", {{1, 1}, {2, 1}, {3, 1}, {4, 1}}, 500, 1575},
        {"T of four", {{1, 1}, {2, 1}, {3, 1}, {2, 2}}, 500, 1575},
        {"five in a line", {{2, 1}, {2, 2}, {2, 3}, {2, 4}, {2, 5}}, 700, 2205},
        {"plus of five", {{3, 2}, {2, 3}, {3, 3}, {4, 3}, {3, 4}}, 700, 2205},
        {"2 x 2 square", {{5, 5}, {6, 5}, {5, 6}, {6, 6}}, 900, 2835},
        {"eight in a line",
         {{1, 8}, {2, 8}, {3, 8}, {4, 8}, {5, 8}, {6, 8}, {7, 8}, {8, 8}},
         1300, 4095},
        {"two lines of three apart",
         {{1, 1}, {2, 1}, {3, 1}, {6, 5}, {6, 6}, {6, 7}},
         1200, 3780},
        {"U of eight",
         {{1, 1}, {1, 2}, {1, 3}, {2, 3}, {3, 3}, {4, 3}, {4, 2}, {4, 1}},
         2800, 8820},
    };
    for (const ShapeCase& shape : cases) {
        SCOPED_TRACE(shape.name);
        resetGameState();
        resetInterfaceState();
        buildBurstTables();
        startPlaying(Normal);
        fillPattern();
        for (const auto& cell : shape.cells) paint({cell}, 1);
        recount();
        gameState.score = 1000;
        gameState.timeLeft = 5000;
        gameState.busy = 12;
        const int32_t blocksBefore = gameState.blocksOnBoard;

        resolveBoard(gameState, liveEffects(m));

        EXPECT_EQ(gameState.score, 1000 + shape.scoreChange);
        EXPECT_EQ(gameState.timeLeft, 5000 + shape.clockChange);
        EXPECT_EQ(gameState.cleared, static_cast<int32_t>(shape.cells.size()));
        EXPECT_EQ(gameState.blocksOnBoard, blocksBefore - static_cast<int32_t>(shape.cells.size()));
        EXPECT_EQ(gameState.colorCounts[1], 0);
        EXPECT_EQ(gameState.particleCount, 1024 * static_cast<int32_t>(shape.cells.size()));
        EXPECT_EQ(gameState.missStreak, 0);
        EXPECT_EQ(gameState.busy, 0);
        EXPECT_EQ(gameState.screen, Playing);
        EXPECT_EQ(gameState.bestScore[Normal - 1], gameState.score);
        // Only the shape went; nothing falls into the gaps.
        for (int column = 1; column <= 8; ++column) {
            for (int row = 1; row <= 8; ++row) {
                const BlockColor c = gameState.board[column][row].color;
                if (c == 0) continue;
                EXPECT_EQ(c, patternColor(column, row)) << column << "," << row;
            }
        }
    }
}

TEST_F(ResolveTest, MissesCostMoreEachTimeInARow)
{
    recount();
    gameState.score = 500;
    gameState.timeLeft = 2000;
    const int32_t expectedScore[] = {500, 400, 200};
    const int32_t expectedClock[] = {2000, 1685, 1055};
    for (int miss = 0; miss < 3; ++miss) {
        resolveBoard(gameState, liveEffects(m));
        EXPECT_EQ(gameState.score, expectedScore[miss]) << "miss " << miss + 1;
        EXPECT_EQ(gameState.timeLeft, expectedClock[miss]) << "miss " << miss + 1;
        EXPECT_EQ(gameState.missStreak, miss + 1);
    }
    EXPECT_EQ(gameState.screen, Playing);
    EXPECT_EQ(gameState.particleCount, 0);

    // A clearing shot ends the streak and is not reduced by it.
    paint({{1, 1}, {2, 1}, {3, 1}}, 1);
    recount();
    resolveBoard(gameState, liveEffects(m));
    EXPECT_EQ(gameState.score, 500);
    EXPECT_EQ(gameState.missStreak, 0);
}

TEST_F(ResolveTest, HardGameEndsOnAMissEvenWhenABlockFellOff)
{
    gameState.mode = Hard;
    gameState.board[9][4].color = 1;  // pushed off at the far end of row 4
    recount();
    gameState.score = 700;
    gameState.bestScore[Hard - 1] = 900;
    gameState.timeLeft = 1234;

    resolveBoard(gameState, liveEffects(m));

    EXPECT_EQ(gameState.screen, GameOver);
    EXPECT_EQ(gameState.score, 700);
    EXPECT_EQ(gameState.bestScore[Hard - 1], 900);
    EXPECT_EQ(gameState.timeLeft, 0);
    EXPECT_EQ(gameState.missStreak, 1);
    EXPECT_EQ(gameState.cleared, 0);
    // The fall-off burst plus 10 to 14 firework bursts of 28 to 35 each.
    EXPECT_GE(gameState.particleCount, 1024 + 10 * 28);
    EXPECT_LE(gameState.particleCount, 1024 + 14 * 35);
}

TEST_F(ResolveTest, ClearingTheWholeBoardEndsEveryGameType)
{
    for (GameMode mode : {Normal, Hard, Timed}) {
        SCOPED_TRACE(mode);
        resetGameState();
        resetInterfaceState();
        startPlaying(mode);
        clearBoard();
        paint({{4, 4}, {5, 4}, {6, 4}}, 5);
        recount();
        gameState.nextColor = 5;
        gameState.afterNextColor = 5;
        gameState.timeLeft = 9000;

        resolveBoard(gameState, liveEffects(m));

        EXPECT_EQ(gameState.screen, GameOver);
        EXPECT_EQ(gameState.blocksOnBoard, 0);
        EXPECT_EQ(gameState.score, 300);
        EXPECT_EQ(*bestScoreFor(gameState, mode), 300);
        EXPECT_EQ(gameState.timeLeft, 0);
        EXPECT_EQ(gameState.missStreak, 0);
        EXPECT_EQ(gameState.busy, 0);
        // No colour is left to draw from: the queue stays as it was.
        EXPECT_EQ(gameState.nextColor, 5);
        EXPECT_EQ(gameState.afterNextColor, 5);
    }
}

TEST_F(ResolveTest, TimedGameEndsOnlyBelowZero)
{
    gameState.mode = Timed;
    recount();
    struct {
        int32_t timeBefore;
        ScreenState screen;
        int32_t timeAfter;
    } cases[] = {{315, Playing, 0}, {314, GameOver, 0}, {400, Playing, 85}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.timeBefore);
        gameState.screen = Playing;
        gameState.missStreak = 1;  // this miss costs 100 points and 315 ms
        gameState.timeLeft = c.timeBefore;
        gameState.score = 0;
        resolveBoard(gameState, liveEffects(m));
        EXPECT_EQ(gameState.screen, c.screen);
        EXPECT_EQ(gameState.timeLeft, c.timeAfter);
        EXPECT_EQ(gameState.score, -100);
    }
}

TEST_F(ResolveTest, BlocksPushedOffFallAwayWithoutScore)
{
    gameState.board[9][4] = Cell{2, homeX(8), homeY(4)};
    gameState.board[4][0] = Cell{3, homeX(4), homeY(1)};
    recount();
    const int32_t blocks = gameState.blocksOnBoard;
    const int32_t twos = gameState.colorCounts[2];
    const int32_t threes = gameState.colorCounts[3];
    gameState.cleared = 4;

    resolveBoard(gameState, liveEffects(m));

    EXPECT_EQ(gameState.blocksOnBoard, blocks - 2);
    EXPECT_EQ(gameState.colorCounts[2], twos - 1);
    EXPECT_EQ(gameState.colorCounts[3], threes - 1);
    EXPECT_EQ(gameState.cleared, 4);
    EXPECT_EQ(gameState.score, 0);
    EXPECT_EQ(gameState.missStreak, 1);
    EXPECT_EQ(gameState.board[9][4].color, 0);
    EXPECT_EQ(gameState.board[4][0].color, 0);
    ASSERT_EQ(gameState.particleCount, 2048);

    // Lower rows burst first: the right-hand block (row 4) before the top one.
    // Its point (0, 0) sits at the cell's home and flies out to the right.
    const float* pos = gameState.particlePositions;
    const float* vel = gameState.particleVelocities;
    EXPECT_EQ(pos[0], 128.0f);
    EXPECT_EQ(pos[1], -32.0f);
    EXPECT_EQ(vel[0], 1 - 16 / 150.0f);
    EXPECT_TRUE(vel[1] == 0.0f || vel[1] == -0.1f);
    // Point (16, 5) of the top block flies straight up at full speed.
    const int k = 1024 + 32 * 5 + 16;
    EXPECT_EQ(pos[2 * k], -32.0f + 16);
    EXPECT_EQ(pos[2 * k + 1], -160.0f + 5);
    EXPECT_EQ(vel[2 * k + 1], -1.0f);
    EXPECT_TRUE(vel[2 * k] == 0.0f || vel[2 * k] == -0.1f);
}

TEST_F(ResolveTest, BestScoreOnlyRisesAndIgnoresUnknownModes)
{
    gameState.bestScore[Normal - 1] = 350;
    paint({{1, 1}, {2, 1}, {3, 1}}, 1);
    recount();
    resolveBoard(gameState, liveEffects(m));
    EXPECT_EQ(gameState.bestScore[Normal - 1], 350);  // 300 does not pass it
    resolveBoard(gameState, liveEffects(m));                                    // a miss: 300 stays
    paint({{1, 5}, {2, 5}, {3, 5}}, 1);
    recount();
    resolveBoard(gameState, liveEffects(m));
    EXPECT_EQ(gameState.score, 600);
    EXPECT_EQ(gameState.bestScore[Normal - 1], 600);

    // A damaged mode scores but touches no best score.
    for (int32_t mode : {0, 4, -3}) {
        gameState.mode = static_cast<GameMode>(mode);
        paint({{5, 5}, {6, 5}, {7, 5}}, 1);
        recount();
        resolveBoard(gameState, liveEffects(m));
    }
    EXPECT_EQ(gameState.bestScore[0], 600);
    EXPECT_EQ(gameState.bestScore[1], 0);
    EXPECT_EQ(gameState.bestScore[2], 0);
}

TEST_F(ResolveTest, QueueMovesOnWhenNextColourIsCleared)
{
    struct {
        BlockColor next;
        BlockColor afterNext;
        BlockColor expectNext;  // 0: any colour on the board
    } cases[] = {{1, 3, 3}, {1, 1, 0}, {4, 1, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.next << "," << c.afterNext);
        fillPattern();
        paint({{1, 1}, {2, 1}, {3, 1}}, 1);  // the only blocks of colour 1
        recount();
        gameState.nextColor = c.next;
        gameState.afterNextColor = c.afterNext;
        resolveBoard(gameState, liveEffects(m));
        ASSERT_EQ(gameState.colorCounts[1], 0);
        if (c.expectNext) { EXPECT_EQ(gameState.nextColor, c.expectNext); }
        EXPECT_GE(gameState.colorCounts[gameState.nextColor], 1);
        if (c.next == 1) { EXPECT_GE(gameState.colorCounts[gameState.afterNextColor], 1); }
    }
}

TEST_F(ResolveTest, RestoredOddColoursStayInsideTheTables)
{
    // A damaged save may leave colours below 1 or above 6 on the board and
    // in the queue; nothing may index past colorCounts or the pictures.
    paint({{1, 1}, {2, 1}, {3, 1}}, 9);
    gameState.board[2][2].color = -4;
    gameState.board[0][5].color = 8;
    recount();
    gameState.nextColor = 11;
    gameState.afterNextColor = -2;
    resolveBoard(gameState, liveEffects(m));
    EXPECT_EQ(gameState.cleared, 3);
    EXPECT_EQ(gameState.board[0][5].color, 0);
    ASSERT_GE(gameState.nextColor, 1);
    ASSERT_LE(gameState.nextColor, 6);
    ASSERT_GE(gameState.afterNextColor, 1);
    ASSERT_LE(gameState.afterNextColor, 6);
    EXPECT_GE(gameState.colorCounts[gameState.nextColor], 1);
    EXPECT_GE(gameState.colorCounts[gameState.afterNextColor], 1);
    // No picture and no palette entry: neutral grey, opaque.
    EXPECT_EQ(gameState.particleColors[3], 255);
    EXPECT_EQ(gameState.particleColors[0], gameState.particleColors[1]);
}

std::unique_ptr<Texture> pictureOf(int width, int height, int components)
{
    auto picture = std::make_unique<Texture>();
    picture->width = static_cast<uint16_t>(width);
    picture->height = static_cast<uint16_t>(height);
    picture->components = static_cast<uint8_t>(components);
    picture->pixels.resize(static_cast<size_t>(width) * height * components);
    for (size_t i = 0; i < picture->pixels.size(); ++i) picture->pixels[i] = static_cast<uint8_t>(i * 7 + 3);
    return picture;
}

// A burst shows its block's picture at half size; a picture it cannot read
// safely gives the palette colour instead.
TEST_F(ResolveTest, BurstColoursComeFromTheBlockPicture)
{
    struct {
        const char* name;
        int width, height, components;
        size_t keepBytes;  // 0: all
        bool readsPicture;
    } cases[] = {
        {"64x64 RGBA", 64, 64, 4, 0, true},
        {"missing", 0, 0, 0, 0, false},
        {"64x64 RGB", 64, 64, 3, 0, false},
        {"32x32 RGBA", 32, 32, 4, 0, false},
        {"128x64 RGBA", 128, 64, 4, 0, false},
        {"short pixel data", 64, 64, 4, 100, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resetGameState();
        resetInterfaceState();
        buildBurstTables();
        startPlaying(Normal);
        fillPattern();
        paint({{1, 1}, {2, 1}, {3, 1}}, 1);
        recount();
        if (c.width) {
            std::unique_ptr<Texture> picture = pictureOf(c.width, c.height, c.components);
            if (c.keepBytes) picture->pixels.resize(c.keepBytes);
            gameState.blockPixels[0] = takeBlockPixels(*picture);
        }
        resolveBoard(gameState, liveEffects(m));
        ASSERT_EQ(gameState.particleCount, 3 * 1024);
        for (int k : {0, 37, 1023}) {
            const int px = k % 32;
            const int py = k / 32;
            const uint8_t* got = &gameState.particleColors[4 * k];
            if (c.readsPicture) {
                const size_t offset = 4 * (64 * (63 - 2 * py) + 2 * px);
                const uint8_t* want = &pictureOf(64, 64, 4)->pixels[offset];
                EXPECT_EQ(std::vector<uint8_t>(got, got + 4), std::vector<uint8_t>(want, want + 4)) << k;
            } else {
                EXPECT_EQ(std::vector<uint8_t>(got, got + 4), (std::vector<uint8_t>{255, 117, 0, 255})) << k;
            }
        }
    }
}

TEST_F(ResolveTest, RadialBurstFliesAwayFromTheCentre)
{
    paint({{1, 1}, {2, 1}, {3, 1}}, 1);
    recount();
    resolveBoard(gameState, liveEffects(m));
    // Row 1, column 1 bursts first; point (px, py) starts at home + (px, py).
    for (int k : {0, 31, 32 * 16 + 16, 32 * 20 + 3}) {
        const int px = k % 32;
        const int py = k / 32;
        EXPECT_EQ(gameState.particlePositions[2 * k], -128.0f + px);
        EXPECT_EQ(gameState.particlePositions[2 * k + 1], -128.0f + py);
        EXPECT_EQ(gameState.particleVelocities[2 * k], gameState.burstSin[32 * px + py]);
        EXPECT_EQ(gameState.particleVelocities[2 * k + 1], gameState.burstCos[32 * px + py]);
    }
}

TEST(BurstTables, PointAwayFromTheBlockCentreAtFixedSpeed)
{
    resetGameState();
    resetInterfaceState();
    buildBurstTables();
    const GameState& gs = gameState;
    EXPECT_EQ(gs.burstSin[32 * 16 + 16], 0.0f);
    EXPECT_FLOAT_EQ(gs.burstCos[32 * 16 + 16], 0.8f);
    EXPECT_FLOAT_EQ(gs.burstSin[32 * 0 + 16], -0.8f);   // left of the centre: flies left
    EXPECT_FLOAT_EQ(gs.burstCos[32 * 16 + 0], -0.8f);   // above: flies up
    for (int px = 0; px < 32; ++px) {
        for (int py = 0; py < 32; ++py) {
            const float s = gs.burstSin[32 * px + py];
            const float c = gs.burstCos[32 * px + py];
            EXPECT_NEAR(std::sqrt(s * s + c * c), 0.8, 1e-6);
            if (px != 16) { EXPECT_EQ(s > 0, px > 16); }
            if (py != 16) { EXPECT_EQ(c > 0, py > 16); }
        }
    }
}

TEST(Palette, HoldsTheSixColoursAndGreyOtherwise)
{
    EXPECT_EQ(blockPalette[0].red, 1.0f);
    EXPECT_EQ(blockPalette[0].green, 0.45882353f);
    EXPECT_EQ(blockPalette[0].blue, 0.0f);
    EXPECT_EQ(blockPalette[5].red, 248.0f / 255.0f);
    const int bytes[6][3] = {{255, 117, 0}, {247, 192, 0}, {0, 203, 67},
                             {0, 126, 240}, {168, 0, 240}, {248, 0, 0}};
    for (int c = 1; c <= 6; ++c) {
        const PaletteColor p = paletteColor(c);
        EXPECT_EQ(p.red, bytes[c - 1][0] / 255.0f);
        EXPECT_EQ(p.green, bytes[c - 1][1] / 255.0f);
        EXPECT_EQ(p.blue, bytes[c - 1][2] / 255.0f);
    }
    for (int c : {0, 7, -1, 1 << 30}) {
        const PaletteColor p = paletteColor(c);
        EXPECT_EQ(p.red, 0.5f);
        EXPECT_EQ(p.green, 0.5f);
        EXPECT_EQ(p.blue, 0.5f);
    }
}

}  // namespace
