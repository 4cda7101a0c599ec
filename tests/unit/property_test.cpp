// Random boards and random shots driven through the real frame steps; the
// board's bookkeeping must hold after every resolution.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "app/tick.h"
#include "game/board.h"
#include "game/clock.h"
#include "midend/daily_play.h"
#include "game/frame.h"
#include "midend/interface.h"
#include "game/resolve.h"
#include "game/shot.h"
#include "game/state.h"
#include "render/presentation.h"
#include "rules_fixture.h"
#include "tests/support/test_screen.h"

using namespace rules_test;

namespace {

// A board at rest: either freshly dealt, or random with holes (which may
// already hold groups; the first resolution clears them).
void randomBoard(GameState& gs, std::mt19937& gen)
{
    const GameMode mode = static_cast<GameMode>(1 + gen() % 3);
    gs.mode = mode;
    gs.screen = Playing;
    if (gen() % 2 == 0) {
        newGame(gs);
        return;
    }
    newGame(gs);
    clearBoard(gs);
    const unsigned fill = 20 + gen() % 80;  // percent
    for (int column = 1; column <= 8; ++column) {
        for (int row = 1; row <= 8; ++row) {
            if (gen() % 100 < fill) gs.board[column][row].color = 1 + gen() % 6;
        }
    }
    recount(gs);
    if (gs.blocksOnBoard == 0) gs.board[4][4].color = 1;
    recount(gs);
    // Queue colours taken from the board, as a game in progress has them.
    for (BlockColor* slot : {&gs.nextColor, &gs.afterNextColor}) {
        do {
            *slot = 1 + gen() % 6;
        } while (gs.colorCounts[*slot] < 1);
    }
    gs.missStreak = gen() % 3;
}

// Returns an empty string when the invariants hold, else what broke.
std::string checkInvariants(const GameState& gs)
{
    int counted[7] = {};
    int blocks = 0;
    for (int column = 0; column < kBoardSize; ++column) {
        for (int row = 0; row < kBoardSize; ++row) {
            const BlockColor c = gs.board[column][row].color;
            if (c < 0 || c > 6) return "colour out of range";
            if (c == 0) continue;
            if (!isPlayable(column, row)) return "border ring holds a block";
            counted[c] += 1;
            blocks += 1;
        }
    }
    for (int c = 0; c <= 6; ++c) {
        if (counted[c] != gs.colorCounts[c]) return "colorCounts differ from the board";
    }
    if (blocks != gs.blocksOnBoard) return "blocksOnBoard differs from the board";
    if (gs.busy != 0 || gs.shotActive != 0) return "shot not finished";
    if (gs.nextColor < 1 || gs.nextColor > 6 || gs.afterNextColor < 1 || gs.afterNextColor > 6) {
        return "queue colour out of range";
    }
    // The colour after next is repaired by every shot step, not by the
    // resolution, so clearing may take its colour off the board; the next
    // launch makes it the next colour and the resolution after that fixes it.
    if (blocks > 0 && counted[gs.nextColor] < 1) return "nextColor not on the board";
    if (gs.particleCount < 0 || gs.particleCount > kParticleCapacity) return "particle count";
    return "";
}

TEST(RulesProperty, BookkeepingHoldsAfterEveryResolution)
{
    unsigned seed = 20261216;
    if (const char* fromEnv = std::getenv("QUARV_PROPERTY_SEED")) seed = std::strtoul(fromEnv, nullptr, 10);
    std::mt19937 gen(seed);
    TestScreen q;
    Midend& m = q.m;
    Presentation& p = q.p;
    GameState& gs = m.game;
    gs.random.reseed(seed);
    buildBurstTables(gs);
    const Now now{0, 0};  // the clock stands still: only scoring moves it

    int resolutions = 0;
    for (int boardIndex = 0; boardIndex < 4000; ++boardIndex) {
        randomBoard(gs, gen);
        for (int shot = 0; shot < 8 && gs.screen == Playing; ++shot) {
            // Keep a few particles around so bursts sometimes meet a full pool.
            if (gen() % 4 != 0) gs.particleCount = 0;
            const int side = static_cast<int>(gen() % 6) - 1;  // includes invalid sides
            const int lane = static_cast<int>(gen() % 12) - 1;  // includes lanes 0, 9, -1, 10
            const int pointer = static_cast<int>(gen() % 520) - 20;
            std::string broken;
            int frames = 0;
            {
                MuteStdout mute;  // the push prints its indices
                shootBlock(gs, side, lane, pointer, liveEffects(m));
                if (gs.shotActive == 0) continue;  // refused
                if (gs.colorCounts[gs.afterNextColor] < 1) broken = "afterNextColor after launch";
                while (gs.shotActive != 0 && frames < 2000) {
                    const int phase = gs.shotActive;
                    runTick(m, p, now, nullptr);
                    frames += 1;
                    if (phase == 1 && gs.shotActive == 2 &&
                        gs.colorCounts[gs.afterNextColor] < 1) {
                        broken = "afterNextColor after push";
                    }
                }
            }
            if (broken.empty()) broken = checkInvariants(gs);
            resolutions += 1;
            ASSERT_EQ(broken, "") << "seed " << seed << " (QUARV_PROPERTY_SEED), board " << boardIndex
                                  << ", shot " << shot << ", side " << side << ", lane " << lane
                                  << ", pointer " << pointer << ", frames " << frames;
        }
    }
    EXPECT_GT(resolutions, 10000) << "seed " << seed;
}

}  // namespace
