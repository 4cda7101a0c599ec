#pragma once
// The one place that decides what start-up makes of the save file.
#include "game/saved.h"
#include "game/state.h"

// Puts what the file says into the game, and decides:
// - nothing read: the first-run defaults ("Player" everywhere, printed, a
//   fresh board), written at once through `save` only when there was no
//   file at all (a file that cannot be read is kept);
// - a file written before its first deal: a fresh board;
// - a game in progress that cannot be trusted: the menu without a game,
//   the scores, best scores and name kept;
// - a restored name entry: the player's name offered again.
// Counts are always rebuilt from the board. True when the file was damaged,
// so that its bytes are worth keeping before anything overwrites them.
bool restoreSavedGame(GameState& gs, SaveSource source, const SaveContents& file, void (*save)(const GameState&));

// True when the game in progress can be played on without reading or
// writing out of bounds or locking the input.
bool gameInProgressIsSound(GameState& gs);
