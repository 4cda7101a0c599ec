#pragma once
#include "game/game.h"

struct GameState;

// A copy of cell (column, row) when both lie in 1..8, otherwise an empty
// cell: the border ring and beyond look empty.
Cell cellAt(const Game& game, int32_t column, int32_t row);

// Home position (top-left corner, board space) of a cell.
inline int32_t homeX(int32_t column) { return 32 * column - 160; }
inline int32_t homeY(int32_t row) { return 32 * row - 160; }

inline bool isPlayable(int32_t column, int32_t row)
{
    return column >= 1 && column <= 8 && row >= 1 && row <= 8;
}

// The best score of a game type, or null for a mode outside 1..3, so that a
// damaged save file can never index past the three entries.
int32_t* bestScoreFor(GameState& state, int32_t mode);
const int32_t* bestScoreFor(const GameState& state, int32_t mode);

// Deals a fresh board for the game type already in `mode`, from the game's
// own generator.
void newGame(Game& game);
// The same on screen, where the particles of the game before go too.
void newGame(GameState& shown);
