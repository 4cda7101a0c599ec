#include "app/tick.h"

#include "game/clock.h"
#include "game/daily_play.h"
#include "game/events.h"
#include "game/frame.h"
#include "game/particles.h"
#include "game/state.h"
#include "render/display_list.h"
#include "render/presentation.h"

namespace {
template <typename... Args>
void record(void (*step)(Args...), Args... args)
{
    if (step) step(args...);
}
}  // namespace

void runTick(const RecordingSteps* recording)
{
    static const RecordingSteps none = {};
    const RecordingSteps& r = recording ? *recording : none;
    GameState& gs = gameState;

    record(r.frameStart);
    if (gs.screen == Playing || gs.screen == GameOver) {
        record(r.laneMarkers);
        updateParticles(gs, gs);
    }
    record(r.particles);
    countHoldFrame();

    record(r.boardStart);
    bool moved = false;
    for (int row = 0; row < kBoardSize; ++row) {
        for (int column = 0; column < kBoardSize; ++column) {
            if (gs.board[column][row].color <= 0) continue;
            moved |= slideCell(gs, column, row);
            record(r.block, column, row);
        }
    }
    if (gs.screen == Playing) advanceShot(gs, moved, liveEffects());

    record(r.hud);
    runTimedClock(gs, currentTicks(), &gameEvents);
    record(r.menuButton);

    // The screen after the clock decides, so the tick in which time runs
    // out already shows the game-over panel. The fade's step sits where the
    // overlay is recorded, so its draws fall at the same place in every tick.
    stepBackdropFade(gs.screen, gs.nextColor, gs.afterNextColor, cosmeticRandom());
    if (gs.screen == Playing) {
        endPlayingFrame(gs);
    } else {
        record(r.overlay);
    }
    record(r.notice);
    stepNotice();
}

bool runTickRecorded(const RecordingSteps& steps, const Viewport& viewport)
{
    beginRecording(viewport);
    runTick(&steps);
    return recordingDiffersFromShown();
}
