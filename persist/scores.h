#pragma once
// The score tables, the player's name and the name being typed.

// Enters score under playerName into the table of mode; prints the table.
void insertHighScore();
// Starts name entry with the last confirmed name.
void beginNameEntry();
// Name editing on the NameEntry screen; both keep nameLength within 0..99.
void appendNameChar(char c);
void removeNameChar();
// Ends name entry: back to the menu, table entry, fresh board.
void confirmName();
