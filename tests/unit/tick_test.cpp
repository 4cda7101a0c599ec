// One tick is one tick: a game advanced by N ticks is the same game whether
// every frame was drawn or only some of them, as under a busy machine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/tick.h"
#include "game/board.h"
#include "game/clock.h"
#include "midend/daily_play.h"
#include "midend/interface.h"
#include "game/resolve.h"
#include "game/shot.h"
#include "game/state.h"
#include "persist/save_format.h"
#include "render/display_list.h"
#include "render/presentation.h"
#include "render/screens.h"
#include "rules_fixture.h"
#include "tests/support/test_screen.h"

using namespace rules_test;

namespace {

struct Outcome {
    std::string save;
    int32_t particleCount = 0;
    std::vector<float> positions;
    std::vector<uint8_t> colors;
    std::vector<int> nextDraws;
};

// What a few minutes of someone playing looks like to the rules: the
// screen to start on, the tick from which the game is played, and then a
// shot whenever the board is free.
struct Scenario {
    const char* name;
    GameMode mode;
    ScreenState screen;
    int playFrom;
};

// `drawnEvery`: 1 draws every frame; n > 1 draws only the last of each
// group of n owed frames, as the loop does when it falls behind.
Outcome play(const Scenario& s, int ticks, int drawnEvery)
{
    TestScreen q;
    Midend& m = q.m;
    Presentation& p = q.p;
    m.game.random.reseed(2024);
    buildBurstTables(m.game);
    Now now{1000, 0};
    m.game.mode = s.mode;
    newGame(m.game);
    m.game.screen = s.screen;
    m.game.lastTick = now.ticks;
    if (s.mode == Timed) m.game.timeLeft = 30000;
    requestRedraw();

    int lane = 0;
    for (int tick = 1; tick <= ticks; ++tick) {
        now.ticks += 17;
        if (tick == s.playFrom) m.game.screen = Playing;
        if (tick >= s.playFrom && m.game.screen == Playing && m.game.busy == 0 && m.game.shotActive == 0) {
            // Round the four edges, so lanes fill, push off and clear.
            const int side = lane % 4;
            const int row = 1 + (lane * 3) % 8;
            ++lane;
            shootBlock(m.game, side, row, 0, liveEffects(m));
        }
        if (tick % drawnEvery == 0) {
            bool differs = false;
            runTickRecorded(m, p, now, recordingSteps, Viewport{}, &differs);
        } else {
            runTick(m, p, now, nullptr);
        }
    }

    Outcome o;
    o.save = writeSaveText(m.game, regularRules(m));
    o.particleCount = m.game.particleCount;
    o.positions.assign(m.game.particlePositions, m.game.particlePositions + 2 * m.game.particleCount);
    o.colors.assign(m.game.particleColors, m.game.particleColors + 4 * m.game.particleCount);
    for (int k = 0; k < 8; ++k) o.nextDraws.push_back(m.game.random.next());
    return o;
}

TEST(TickTest, TheSameGameWhetherFramesAreDrawnOrSkipped)
{
    const Scenario scenarios[] = {
        {"play with shots", Normal, Playing, 1},
        {"the menu's fade completing three times, then play", Normal, Menu, 260},
        {"a TIMED game", Timed, Playing, 1},
        {"HARD until it ends, then game over", Hard, Playing, 1},
    };
    struct Case {
        int ticks;
        int drawnEvery;
    };
    const Case cases[] = {{400, 2}, {500, 3}, {700, 7}, {600, 600}};
    for (const Scenario& s : scenarios) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(s.name) + ", " + std::to_string(c.ticks) + " ticks, drawn every " +
                         std::to_string(c.drawnEvery));
            Outcome all, some;
            {
                MuteStdout mute;  // every push prints its lane
                all = play(s, c.ticks, 1);
                some = play(s, c.ticks, c.drawnEvery);
            }
            EXPECT_EQ(all.save, some.save);
            EXPECT_EQ(all.particleCount, some.particleCount);
            EXPECT_EQ(all.positions, some.positions);
            EXPECT_EQ(all.colors, some.colors);
            EXPECT_EQ(all.nextDraws, some.nextDraws);
        }
    }
}

}  // namespace
