#pragma once
// The save file "hiscore.dat": the game in progress, the best scores, the
// player's name and the score tables, as 153 lines of text.

// Writes the file in the working directory.
void saveGame();
// Reads it at start-up, or applies the first-run defaults.
void loadGame();
