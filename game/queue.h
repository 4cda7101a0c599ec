#pragma once
// The colour queue: keeps the colours about to be shot on the board.
#include <cstdint>

#include "game/game.h"

// colorCounts of a colour, 0 for anything outside 1..6 (so a damaged value
// never indexes past the table).
int32_t countOfColor(const Game& game, int32_t color);

// True while at least one block of colour 1..6 is counted on the board.
bool anyBlockCounted(const Game& game);

// Redraws afterNextColor until it names a colour on the board (when there
// is any block at all).
void repairAfterNextColor(Game& game);
