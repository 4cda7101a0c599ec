#pragma once
// The save file "hiscore.dat": the game in progress, the best scores, the
// player's name and the score tables, as 153 lines of text.

#include <string>

// The directory the save lives in: "" for the working directory (the
// default), else a path ending in '/'. Set once, before loadGame.
void setSaveDirectory(const std::string& dir);
const std::string& saveDirectory();

// Writes the file; prints "HISCORE NO SAVE" when it cannot.
void saveGame();
// Replaces the file at path with text the safe way the save uses (other
// small files beside the save, such as settings, go through it too).
bool writeFileSafely(const std::string& path, const std::string& text);
// Writes the given save text as the file, silently. True when it is in place.
bool writeSaveFile(const std::string& text);
// Reads it at start-up, or applies the first-run defaults.
void loadGame();
