#pragma once
#include <cstdint>

#include "game/effects.h"
#include "game/game.h"

// Fires the next block into a lane (shotActive 0), pushes the lane
// (shotActive 1), or only repairs the colour queue (any other phase).
// pointer: logical coordinate along the lane's axis; only the launch uses it.
// Live play prints the push's trace lines and counts the shot in `fx`.
void shootBlock(Game& game, int32_t side, int32_t lane, int32_t pointer, const LiveEffects& fx);
