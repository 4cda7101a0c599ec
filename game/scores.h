#pragma once
// The score tables, the player's name and the name being typed.
#include <cstdint>

// Enters score under playerName into the table of mode; prints the table.
// Does nothing for a mode outside 1..3.
void insertHighScore();
// Starts name entry with the last confirmed name.
void beginNameEntry();
// Name editing on the NameEntry screen. Only codes 32..127 are appended, and
// only while fewer than 99 characters are typed; removing from an empty name
// does nothing. The code is taken whole, so a key code beyond one byte is
// ignored rather than truncated into some other character.
void appendNameChar(int32_t code);
void removeNameChar();
// Ends name entry: back to the menu, table entry, fresh board.
void confirmName();
