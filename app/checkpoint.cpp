#include "app/checkpoint.h"

#include <string>

#include "game/events.h"
#include "game/state.h"
#include "persist/save.h"
#include "persist/save_format.h"

namespace {
int lastScreen = -1;
std::string lastWritten;
}  // namespace

void resetCheckpoints()
{
    lastScreen = gameState.screen;
    lastWritten.clear();
}

void checkpointAfterFrame()
{
    const GameState& gs = gameState;
    const bool screenChanged = gs.screen != lastScreen;
    lastScreen = gs.screen;
    if (!screenChanged && gameEvents.shotsResolved == 0) return;
    if (gs.shotActive != 0 || gs.busy != 0) return;  // never in the middle of a shot
    std::string text = writeSaveText();
    if (text == lastWritten) return;
    // A failed checkpoint is silent; the save at quit reports.
    if (writeSaveFile(text)) lastWritten = std::move(text);
}
