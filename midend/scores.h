#pragma once
// The score tables, the player's name and the name being typed.
#include <cstdint>

#include "game/state.h"

// Enters score under playerName into the table of mode; prints the table.
// Does nothing for a mode outside 1..3.
void insertHighScore(GameState& gs);
// Starts name entry with the last confirmed name.
void beginNameEntry(GameState& gs);
// Name editing on the NameEntry screen. Only codes 32..127 are appended, and
// only while fewer than 99 characters are typed; removing from an empty name
// does nothing. The code is taken whole, so a key code beyond one byte is
// ignored rather than truncated into some other character.
void appendNameChar(GameState& gs, int32_t code);
void removeNameChar(GameState& gs);
// Ends name entry: back to the menu, table entry, fresh board.
void confirmName(GameState& gs, uint32_t nowTicks);
