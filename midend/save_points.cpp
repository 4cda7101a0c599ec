#include "midend/save_points.h"

namespace {
// The TIMED clock runs between shots: it reaches the file whenever it has
// moved this far from what the last save held, so that a crash hands back
// at most this much of it.
constexpr int64_t kClockSaveMs = 1000;
}  // namespace

void markSaved(Midend& m)
{
    m.saved.screen = m.game.screen;
    m.saved.timeLeft = m.game.timeLeft;
}

bool savePointReached(Midend& m)
{
    const GameState& gs = m.game;
    const bool screenChanged = gs.screen != m.saved.screen;
    m.saved.screen = gs.screen;
    const int64_t clockMoved = static_cast<int64_t>(m.saved.timeLeft) - gs.timeLeft;
    const bool clockDue =
        gs.mode == Timed && gs.screen == Playing && (clockMoved >= kClockSaveMs || clockMoved <= -kClockSaveMs);
    if (!screenChanged && m.events.shotsResolved == 0 && !clockDue) return false;
    if (gs.shotActive != 0 || gs.busy != 0) return false;  // never in the middle of a shot
    m.saved.timeLeft = gs.timeLeft;
    return true;
}
