#pragma once
// The text of "hiscore.dat", read and written without touching the disk, so
// that the format can be tested and fuzzed on plain byte buffers. save.cpp
// puts the file around it.
#include <cstddef>
#include <string>

#include "game/saved.h"
#include "game/state.h"

constexpr int kSaveFileLines = 153;
// Longest name kept: typed names stop at 99 characters, and the name entry
// copies the player's name into the 100-byte nameBuffer.
constexpr size_t kMaxNameLength = 99;

// All 153 lines: the profile's (name, tables, best scores) from `profile`,
// the game in progress from `regular`: during a daily, the regular game as
// it was when DAILY was chosen, since the daily lives in the daily file.
std::string writeSaveText(const GameState& profile, const Game& regular);

// Reads save text line by line into what it says, printing "dg" and
// "loaded <name>". The name and every table place come from their own lines
// whatever happened above them. Changes nothing of the game: that is for
// restoreSavedGame (game/restore.h).
SaveContents readSaveText(const char* data, size_t size);
