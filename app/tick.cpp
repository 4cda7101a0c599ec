#include "app/tick.h"

#include "game/frame.h"
#include "game/particles.h"
#include "midend/daily_play.h"
#include "midend/interface.h"
#include "midend/save_points.h"
#include "render/display_list.h"
#include "render/presentation.h"

namespace {
template <typename... Args>
void record(const Scene& scene, void (*step)(const Scene&, Args...), Args... args)
{
    if (step) step(scene, args...);
}
}  // namespace

Effects runTick(Midend& m, Presentation& p, Now now, const RecordingSteps* recording)
{
    static constexpr RecordingSteps none = {};
    const RecordingSteps& r = recording ? *recording : none;
    const Scene scene{m, p};
    GameState& gs = m.game;
    m.now = now;

    record(scene, r.frameStart);
    if (gs.screen == Playing || gs.screen == GameOver) {
        record(scene, r.laneMarkers);
        updateParticles(gs, gs);
    }
    record(scene, r.particles);
    countHoldFrame(m.ui);

    record(scene, r.boardStart);
    bool moved = false;
    for (int row = 0; row < kBoardSize; ++row) {
        for (int column = 0; column < kBoardSize; ++column) {
            if (gs.board[column][row].color <= 0) continue;
            moved |= slideCell(gs, column, row);
            record(scene, r.block, column, row);
        }
    }
    if (gs.screen == Playing) {
        const int32_t resolvedBefore = m.events.shotsResolved;
        advanceShot(gs, moved, liveEffects(m));
        // A ranked daily's result follows its score shot by shot.
        if (m.events.shotsResolved != resolvedBefore) updateDailyResult(m);
    }

    record(scene, r.hud);
    runTimedClock(gs, now.ticks, &m.events);
    record(scene, r.menuButton);

    // The screen after the clock decides, so the tick in which time runs
    // out already shows the game-over panel. The fade's step sits where the
    // overlay is recorded, so its draws fall at the same place in every tick.
    stepBackdropFade(p, gs.screen, gs.nextColor, gs.afterNextColor, cosmeticRandom(m));
    if (gs.screen == Playing) {
        endPlayingFrame(gs);
    } else {
        record(scene, r.overlay);
    }
    record(scene, r.notice);
    stepNotice(p);
    if (savePointReached(m)) m.owed.save = true;
    return takeEffects(m);
}

Effects runTickRecorded(Midend& m, Presentation& p, Now now, const RecordingSteps& steps, const Viewport& viewport, bool* differs)
{
    beginRecording(viewport);
    const Effects effects = runTick(m, p, now, &steps);
    *differs = recordingDiffersFromShown();
    return effects;
}
