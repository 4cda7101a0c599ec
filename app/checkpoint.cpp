#include "app/checkpoint.h"

#include "app/checkpoint_writer.h"
#include "game/events.h"
#include "game/state.h"
#include "persist/save.h"
#include "persist/save_format.h"

namespace {
int lastScreen = -1;
}  // namespace

void resetCheckpoints()
{
    lastScreen = gameState.screen;
    forgetCheckpointsWritten();
    startCheckpointWriter();
}

void checkpointAfterFrame()
{
    handCarriedCheckpoint();
    const GameState& gs = gameState;
    const bool screenChanged = gs.screen != lastScreen;
    lastScreen = gs.screen;
    if (!screenChanged && gameEvents.shotsResolved == 0) return;
    if (gs.shotActive != 0 || gs.busy != 0) return;  // never in the middle of a shot
    handCheckpointOver(writeSaveText());
}

void finishCheckpoints() { stopCheckpointWriter(); }

void saveAtQuit()
{
    finishCheckpoints();
    saveGame();
}
