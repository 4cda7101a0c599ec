#include "app/checkpoint.h"

#include <cstdint>

#include "app/checkpoint_writer.h"
#include "midend/daily_play.h"
#include "persist/save.h"
#include "persist/save_format.h"

namespace {
int lastScreen = -1;
// The TIMED clock runs between shots: it reaches the file whenever it has
// moved this far from what the last checkpoint wrote, so that a crash
// hands back at most this much of it.
constexpr int64_t kClockCheckpointMs = 1000;
int32_t clockWritten = 0;
}  // namespace

void startCheckpoints(const Midend& m)
{
    lastScreen = m.game.screen;
    clockWritten = m.game.timeLeft;
    forgetCheckpointsWritten();
    startCheckpointWriter();
}

void checkpointAfterFrame(const Midend& m)
{
    handCarriedCheckpoint();
    const GameState& gs = m.game;
    const bool screenChanged = gs.screen != lastScreen;
    lastScreen = gs.screen;
    const int64_t clockMoved = static_cast<int64_t>(clockWritten) - gs.timeLeft;
    const bool clockDue = gs.mode == Timed && gs.screen == Playing &&
                          (clockMoved >= kClockCheckpointMs || clockMoved <= -kClockCheckpointMs);
    if (!screenChanged && m.events.shotsResolved == 0 && !clockDue) return;
    if (gs.shotActive != 0 || gs.busy != 0) return;  // never in the middle of a shot
    clockWritten = gs.timeLeft;
    handCheckpointOver(writeSaveText(gs, regularRules(m)));
}

void finishCheckpoints() { stopCheckpointWriter(); }

void saveAtQuit(const Midend& m)
{
    finishCheckpoints();
    saveGame(m.game, regularRules(m));
}
