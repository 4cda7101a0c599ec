#pragma once
#include "game/effects.h"
#include "game/game.h"
#include "game/state.h"

// Fills burstSin and burstCos; start-up calls it once.
void buildBurstTables(GameState& gs);

// Settles one shot: clears groups, removes pushed-off blocks, scores, may
// end the game, repairs the colour queue and releases the input. Live play
// (`fx`) also bursts what was cleared, sets off the fireworks, raises the
// best score of a regular game and records the events.
void resolveBoard(Game& game, const LiveEffects& fx);
