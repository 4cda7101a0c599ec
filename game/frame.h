#pragma once
// The rule steps of one tick, in the order the tick (app/tick.h) calls them
// between its drawing steps. Pure: tests run them without a display.
#include <cstdint>

#include "game/effects.h"
#include "game/game.h"

// Slides cell (column, row) one unit per axis towards its home while a shot
// runs on the play screen. True when the block moved.
bool slideCell(Game& game, int column, int row);

// In a frame where nothing moved: push the lane, or resolve the shot.
void advanceShot(Game& game, bool somethingMoved, const LiveEffects& fx);

// The TIMED clock at tick count `now`: expiry on any screen, running down
// on Playing. An expiry is recorded in `events` when given.
void runTimedClock(Game& game, uint32_t now, GameEvents* events);

// End of a Playing tick: count the shot's frames.
void endPlayingFrame(Game& game);
