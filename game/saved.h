#pragma once
// What a save file says, as plain values: the reader (persist/) fills it
// from the file's text, and restoreSavedGame (game/restore.h) decides what
// the game makes of it.
#include <cstdint>
#include <string>

#include "game/state.h"

// Lines 4 to 122: the game in progress, as written.
struct SavedGame {
    Cell board[kBoardSize][kBoardSize] = {};
    int32_t blocksOnBoard = 0;
    int32_t colorCounts[kBlockColors + 1] = {};
    int32_t queue[2] = {};
    int32_t shotActive = 0, score = 0, cleared = 0, screen = 0, mode = 0, missStreak = 0;
    int32_t shot[2] = {};
    int32_t busy = 0, shotColor = 0, timeLeft = 0;
};

struct SaveContents {
    int32_t bestScore[3] = {};
    bool bestScoreRead[3] = {};
    // Lines 1 to 122 were all there and readable; only then is `game` whole.
    bool gameLinesRead = false;
    SavedGame game;
    // Lines 123 to 153, always filled: a missing or unreadable place is
    // "Player" with -1, a missing name "Player".
    std::string playerName;
    HighScoreEntry highScores[kScoreTables][kTablePlaces];
    // Some line was missing, unreadable or had to be changed to be kept.
    bool damaged = false;
};

// Where the save came from at start-up.
enum class SaveSource {
    Missing,     // no file: a first run, whose defaults are written at once
    Read,        // read whole into SaveContents
    Unreadable,  // there, but not to be read: defaults in memory, nothing written
};
