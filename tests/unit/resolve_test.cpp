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
#include "tests/support/test_quarv.h"

using namespace rules_test;

namespace {

// Declaring q before m and gs matters, because members are built in order: the two references bind
// to the midend and its game only after q exists.
class ResolveTest : public ::testing::Test {
protected:
    TestQuarv q;
    Midend& m = q.m;
    GameState& gs = m.game;

    // The random source is reseeded to 7 so draws repeat between runs. The burst tables are built
    // before any block can burst.
    void SetUp() override
    {
        gs.random.reseed(7);
        buildBurstTables(gs);
        startPlaying(gs, Normal);
        fillPattern(gs);
    }
};

// A shape's cells are painted in colour 1, along with the score and clock change that clearing it
// must give. In each row of the table the clock change is 3.15 times the score change: for
// example, 300 gives 945 and 2800 gives 8820.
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
    // The two lines of three are two groups of 3 points each: 100 × 6 × 2 = 1200.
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
        // A fresh midend keeps score, best score and particles from carrying over into the next
        // case. The block then repeats SetUp's steps on it.
        TestQuarv fresh;  // each case on a game of its own
        Midend& m = fresh.m;
        GameState& gs = m.game;
        buildBurstTables(gs);
        startPlaying(gs, Normal);
        fillPattern(gs);
        for (const auto& cell : shape.cells) paint(gs, {cell}, 1);
        recount(gs);
        gs.score = 1000;
        gs.timeLeft = 5000;
        // A nonzero shot counter, so the check that it is 0 afterwards shows the shot has settled.
        gs.busy = 12;
        const int32_t blocksBefore = gs.blocksOnBoard;

        resolveBoard(gs, liveEffects(m));

        EXPECT_EQ(gs.score, 1000 + shape.scoreChange);
        EXPECT_EQ(gs.timeLeft, 5000 + shape.clockChange);
        EXPECT_EQ(gs.cleared, static_cast<int32_t>(shape.cells.size()));
        EXPECT_EQ(gs.blocksOnBoard, blocksBefore - static_cast<int32_t>(shape.cells.size()));
        EXPECT_EQ(gs.colorCounts[1], 0);
        // Each cleared block bursts into 1024 particles: three blocks give 3072.
        EXPECT_EQ(gs.particleCount, 1024 * static_cast<int32_t>(shape.cells.size()));
        EXPECT_EQ(gs.missStreak, 0);
        EXPECT_EQ(gs.busy, 0);
        EXPECT_EQ(gs.screen, Playing);
        // The best score has risen to match the new score.
        EXPECT_EQ(gs.bestScore[Normal - 1], gs.score);
        // Only the shape went; nothing falls into the gaps.
        for (int column = 1; column <= 8; ++column) {
            for (int row = 1; row <= 8; ++row) {
                const BlockColor c = gs.board[column][row].color;
                if (c == 0) continue;
                EXPECT_EQ(c, patternColor(column, row)) << column << "," << row;
            }
        }
    }
}

TEST_F(ResolveTest, MissesCostMoreEachTimeInARow)
{
    recount(gs);
    gs.score = 500;
    gs.timeLeft = 2000;
    const int32_t expectedScore[] = {500, 400, 200};
    const int32_t expectedClock[] = {2000, 1685, 1055};
    for (int miss = 0; miss < 3; ++miss) {
        resolveBoard(gs, liveEffects(m));
        EXPECT_EQ(gs.score, expectedScore[miss]) << "miss " << miss + 1;
        EXPECT_EQ(gs.timeLeft, expectedClock[miss]) << "miss " << miss + 1;
        EXPECT_EQ(gs.missStreak, miss + 1);
    }
    EXPECT_EQ(gs.screen, Playing);
    // Misses make no burst.
    EXPECT_EQ(gs.particleCount, 0);

    // A clearing shot ends the streak and is not reduced by it.
    paint(gs, {{1, 1}, {2, 1}, {3, 1}}, 1);
    // The clear takes the score from 200 to 500, a full 300 with nothing taken off for the three
    // misses before it.
    recount(gs);
    resolveBoard(gs, liveEffects(m));
    EXPECT_EQ(gs.score, 500);
    EXPECT_EQ(gs.missStreak, 0);
}

TEST_F(ResolveTest, HardGameEndsOnAMissEvenWhenABlockFellOff)
{
    gs.mode = Hard;
    // Column 9 lies past the 1..8 playfield.
    gs.board[9][4].color = 1;  // pushed off at the far end of row 4
    recount(gs);
    gs.score = 700;
    gs.bestScore[Hard - 1] = 900;
    gs.timeLeft = 1234;

    // The block that fell off counts as no clear, so in Hard this is a miss and ends the game.
    // Score and best stay as they were, because 700 does not pass 900.
    resolveBoard(gs, liveEffects(m));

    EXPECT_EQ(gs.screen, GameOver);
    EXPECT_EQ(gs.score, 700);
    EXPECT_EQ(gs.bestScore[Hard - 1], 900);
    EXPECT_EQ(gs.timeLeft, 0);
    EXPECT_EQ(gs.missStreak, 1);
    EXPECT_EQ(gs.cleared, 0);
    // The fall-off burst plus 10 to 14 firework bursts of 28 to 35 each.
    EXPECT_GE(gs.particleCount, 1024 + 10 * 28);
    EXPECT_LE(gs.particleCount, 1024 + 14 * 35);
}

TEST_F(ResolveTest, ClearingTheWholeBoardEndsEveryGameType)
{
    for (GameMode mode : {Normal, Hard, Timed}) {
        SCOPED_TRACE(mode);
        TestQuarv fresh;  // each case on a game of its own
        Midend& m = fresh.m;
        GameState& gs = m.game;
        startPlaying(gs, mode);
        clearBoard(gs);
        // These three are the only blocks on the board, so clearing them empties it.
        paint(gs, {{4, 4}, {5, 4}, {6, 4}}, 5);
        recount(gs);
        gs.nextColor = 5;
        gs.afterNextColor = 5;
        gs.timeLeft = 9000;

        resolveBoard(gs, liveEffects(m));

        EXPECT_EQ(gs.screen, GameOver);
        EXPECT_EQ(gs.blocksOnBoard, 0);
        EXPECT_EQ(gs.score, 300);
        EXPECT_EQ(*bestScoreFor(gs, mode), 300);
        EXPECT_EQ(gs.timeLeft, 0);
        EXPECT_EQ(gs.missStreak, 0);
        EXPECT_EQ(gs.busy, 0);
        // No colour is left to draw from: the queue stays as it was.
        EXPECT_EQ(gs.nextColor, 5);
        EXPECT_EQ(gs.afterNextColor, 5);
    }
}

TEST_F(ResolveTest, TimedGameEndsOnlyBelowZero)
{
    gs.mode = Timed;
    recount(gs);
    struct {
        int32_t timeBefore;
        ScreenState screen;
        int32_t timeAfter;
    } cases[] = {{315, Playing, 0}, {314, GameOver, 0}, {400, Playing, 85}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.timeBefore);
        gs.screen = Playing;
        gs.missStreak = 1;  // this miss costs 100 points and 315 ms
        gs.timeLeft = c.timeBefore;
        gs.score = 0;
        resolveBoard(gs, liveEffects(m));
        EXPECT_EQ(gs.screen, c.screen);
        EXPECT_EQ(gs.timeLeft, c.timeAfter);
        // The score may fall below zero: 0 - 100.
        EXPECT_EQ(gs.score, -100);
    }
}

TEST_F(ResolveTest, BlocksPushedOffFallAwayWithoutScore)
{
    // One block sits past the right-hand end of row 4 and one above row 1, both off the playfield.
    gs.board[9][4] = Cell{2, homeX(8), homeY(4)};
    gs.board[4][0] = Cell{3, homeX(4), homeY(1)};
    recount(gs);
    const int32_t blocks = gs.blocksOnBoard;
    const int32_t twos = gs.colorCounts[2];
    const int32_t threes = gs.colorCounts[3];
    // A value that does not come from this resolve, to show that blocks falling off add nothing to
    // cleared.
    gs.cleared = 4;

    resolveBoard(gs, liveEffects(m));

    EXPECT_EQ(gs.blocksOnBoard, blocks - 2);
    EXPECT_EQ(gs.colorCounts[2], twos - 1);
    EXPECT_EQ(gs.colorCounts[3], threes - 1);
    EXPECT_EQ(gs.cleared, 4);
    EXPECT_EQ(gs.score, 0);
    EXPECT_EQ(gs.missStreak, 1);
    EXPECT_EQ(gs.board[9][4].color, 0);
    EXPECT_EQ(gs.board[4][0].color, 0);
    // Two blocks fall off, so there are two bursts of 1024 particles.
    ASSERT_EQ(gs.particleCount, 2048);

    // Lower rows burst first: the right-hand block (row 4) before the top one.
    // Its point (0, 0) sits at the cell's home and flies out to the right.
    const float* pos = gs.particlePositions;
    const float* vel = gs.particleVelocities;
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
    gs.bestScore[Normal - 1] = 350;
    paint(gs, {{1, 1}, {2, 1}, {3, 1}}, 1);
    recount(gs);
    resolveBoard(gs, liveEffects(m));
    EXPECT_EQ(gs.bestScore[Normal - 1], 350);  // 300 does not pass it
    resolveBoard(gs, liveEffects(m));  // a miss: 300 stays
    paint(gs, {{1, 5}, {2, 5}, {3, 5}}, 1);
    recount(gs);
    resolveBoard(gs, liveEffects(m));
    EXPECT_EQ(gs.score, 600);
    EXPECT_EQ(gs.bestScore[Normal - 1], 600);

    // A damaged mode scores but touches no best score.
    for (int32_t mode : {0, 4, -3}) {
        gs.mode = static_cast<GameMode>(mode);
        paint(gs, {{5, 5}, {6, 5}, {7, 5}}, 1);
        recount(gs);
        resolveBoard(gs, liveEffects(m));
    }
    EXPECT_EQ(gs.bestScore[0], 600);
    EXPECT_EQ(gs.bestScore[1], 0);
    EXPECT_EQ(gs.bestScore[2], 0);
}

// When the next colour is the one cleared, the colour after it moves up. When both were the
// cleared colour, any colour still on the board may come up. A next colour still on the board
// stays.
TEST_F(ResolveTest, QueueMovesOnWhenNextColourIsCleared)
{
    struct {
        BlockColor next;
        BlockColor afterNext;
        BlockColor expectNext;  // 0: any colour on the board
    } cases[] = {{1, 3, 3}, {1, 1, 0}, {4, 1, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.next << "," << c.afterNext);
        // The same game carries on across cases, so the board is refilled each time.
        fillPattern(gs);
        paint(gs, {{1, 1}, {2, 1}, {3, 1}}, 1);  // the only blocks of colour 1
        recount(gs);
        gs.nextColor = c.next;
        gs.afterNextColor = c.afterNext;
        resolveBoard(gs, liveEffects(m));
        ASSERT_EQ(gs.colorCounts[1], 0);
        if (c.expectNext) { EXPECT_EQ(gs.nextColor, c.expectNext); }
        EXPECT_GE(gs.colorCounts[gs.nextColor], 1);
        if (c.next == 1) { EXPECT_GE(gs.colorCounts[gs.afterNextColor], 1); }
    }
}

TEST_F(ResolveTest, RestoredOddColoursStayInsideTheTables)
{
    // A damaged save may leave colours below 1 or above 6 on the board and
    // in the queue; nothing may index past colorCounts or the pictures.
    paint(gs, {{1, 1}, {2, 1}, {3, 1}}, 9);
    gs.board[2][2].color = -4;
    // This block lies in column 0, off the playfield, so it falls away like any pushed-off block.
    gs.board[0][5].color = 8;
    recount(gs);
    gs.nextColor = 11;
    gs.afterNextColor = -2;
    resolveBoard(gs, liveEffects(m));
    EXPECT_EQ(gs.cleared, 3);
    EXPECT_EQ(gs.board[0][5].color, 0);
    // The queue ends within 1..6 on colours still on the board.
    ASSERT_GE(gs.nextColor, 1);
    ASSERT_LE(gs.nextColor, 6);
    ASSERT_GE(gs.afterNextColor, 1);
    ASSERT_LE(gs.afterNextColor, 6);
    EXPECT_GE(gs.colorCounts[gs.nextColor], 1);
    EXPECT_GE(gs.colorCounts[gs.afterNextColor], 1);
    // No picture and no palette entry: neutral grey, opaque.
    EXPECT_EQ(gs.particleColors[3], 255);
    EXPECT_EQ(gs.particleColors[0], gs.particleColors[1]);
}

// Byte i holds i × 7 + 3, cut to eight bits. A fresh picture of the same size therefore gives the
// value expected at any offset.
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
        TestQuarv fresh;  // each case on a game of its own
        Midend& m = fresh.m;
        GameState& gs = m.game;
        buildBurstTables(gs);
        startPlaying(gs, Normal);
        fillPattern(gs);
        paint(gs, {{1, 1}, {2, 1}, {3, 1}}, 1);
        recount(gs);
        if (c.width) {
            std::unique_ptr<Texture> picture = pictureOf(c.width, c.height, c.components);
            // Cuts the pixel data short while width and height still claim 64×64.
            if (c.keepBytes) picture->pixels.resize(c.keepBytes);
            // Slot 0 holds the picture for colour 1, the colour painted here.
            gs.blockPixels[0] = takeBlockPixels(*picture);
        }
        resolveBoard(gs, liveEffects(m));
        ASSERT_EQ(gs.particleCount, 3 * 1024);
        for (int k : {0, 37, 1023}) {
            const int px = k % 32;
            const int py = k / 32;
            const uint8_t* got = &gs.particleColors[4 * k];
            if (c.readsPicture) {
                // Burst point (px, py) reads picture pixel (2px, 63 - 2py), so rows are counted
                // from the bottom. For k = 37, px is 5 and py is 1, giving 4 × (64 × 61 + 10) =
                // 15656.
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
    paint(gs, {{1, 1}, {2, 1}, {3, 1}}, 1);
    recount(gs);
    resolveBoard(gs, liveEffects(m));
    // Row 1, column 1 bursts first; point (px, py) starts at home + (px, py).
    for (int k : {0, 31, 32 * 16 + 16, 32 * 20 + 3}) {
        const int px = k % 32;
        const int py = k / 32;
        EXPECT_EQ(gs.particlePositions[2 * k], -128.0f + px);
        EXPECT_EQ(gs.particlePositions[2 * k + 1], -128.0f + py);
        // The velocity of point (px, py) is taken as is from the tables.
        EXPECT_EQ(gs.particleVelocities[2 * k], gs.burstSin[32 * px + py]);
        EXPECT_EQ(gs.particleVelocities[2 * k + 1], gs.burstCos[32 * px + py]);
    }
}

TEST(BurstTables, PointAwayFromTheBlockCentreAtFixedSpeed)
{
    TestQuarv q;
    GameState& gs = q.m.game;
    buildBurstTables(gs);
    // At the centre point the direction is pointing straight down, along positive y.
    EXPECT_EQ(gs.burstSin[32 * 16 + 16], 0.0f);
    EXPECT_FLOAT_EQ(gs.burstCos[32 * 16 + 16], 0.8f);
    EXPECT_FLOAT_EQ(gs.burstSin[32 * 0 + 16], -0.8f);   // left of the centre: flies left
    EXPECT_FLOAT_EQ(gs.burstCos[32 * 16 + 0], -0.8f);   // above: flies up
    // Every entry has length 0.8. The sign of sin follows px against 16 and the sign of cos
    // follows py against 16, so each point flies away from the centre.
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
    // Entry 0 holds colour 1. 0.45882353 is 117 / 255.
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
    // Any value outside 1..6 gives mid grey, 0, 7, -1 and 1 << 30 alike.
    for (int c : {0, 7, -1, 1 << 30}) {
        const PaletteColor p = paletteColor(c);
        EXPECT_EQ(p.red, 0.5f);
        EXPECT_EQ(p.green, 0.5f);
        EXPECT_EQ(p.blue, 0.5f);
    }
}

}  // namespace
