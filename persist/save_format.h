#pragma once
// The text of "hiscore.dat", read and written without touching the disk, so
// that the format can be tested and fuzzed on plain byte buffers. save.cpp
// puts the file around it.
#include <cstddef>
#include <string>

constexpr int kSaveFileLines = 153;
// Longest name kept: typed names stop at 99 characters, and the name entry
// copies the player's name into the 100-byte nameBuffer.
constexpr size_t kMaxNameLength = 99;

// All 153 lines from the current gameState.
std::string writeSaveText();

// Reads save text into gameState as far as it is well formed, printing
// "dg" and "loaded <name>". Fields whose numbers are missing or garbled keep
// their values; a missing name or table line becomes "Player" (score -1).
void readSaveText(const char* data, size_t size);

// True when the game in progress in gameState can be played on without
// reading or writing out of bounds or locking the input.
bool gameInProgressIsSound();

// What start-up does after the read: the first-run defaults when no file was
// read or no board was ever dealt (`save` writes the file before the deal),
// otherwise a fresh game in place of one that cannot be trusted. Counts are
// always rebuilt from the board.
void settleLoadedState(bool fileWasRead, void (*save)());
