#include "game/resolve.h"

#include "game/state.h"

void buildBurstTables() {}

void resolveBoard() { gameState.busy = 0; }
