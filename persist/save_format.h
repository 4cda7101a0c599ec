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

struct SaveReadResult {
    // Lines 1 to 122 were all there and readable, and went into gameState;
    // otherwise the game lines were left alone (best scores read are kept).
    bool gameLinesRead = false;
    // Some line was missing, unreadable or had to be changed to be kept.
    bool damaged = false;
};

// Reads save text into gameState line by line, printing "dg" and
// "loaded <name>". The name and every table place come from their own lines
// whatever happened above them; a missing one becomes "Player" (score -1).
SaveReadResult readSaveText(const char* data, size_t size);

// True when the game in progress in gameState can be played on without
// reading or writing out of bounds or locking the input.
bool gameInProgressIsSound();

// Where the save came from at start-up.
enum class SaveSource {
    Missing,     // no file: a first run, whose defaults `save` writes at once
    Read,        // read whole into readSaveText
    Unreadable,  // there, but not to be read: defaults in memory, nothing written
};

// What start-up does after the read: the first-run defaults when nothing was
// read; a fresh board for a file written before the first deal; the menu
// without a game in place of one that cannot be trusted. Counts are always
// rebuilt from the board. True when the file was damaged, so that its bytes
// are worth keeping before anything overwrites them.
bool settleLoadedState(SaveSource source, const SaveReadResult& read, void (*save)());
