#pragma once
// The game: the rules' fields, what the save file holds, the particles and
// the random generator. Only the tick's rule steps and doAction change it;
// drawing reads it. No SDL, GL or asset in here: the rules compile into a
// library that runs without a display.
#include <cstdint>
#include <string>
#include <vector>

#include "game/random.h"

constexpr int kBoardSize = 10;          // 8 x 8 playable cells plus the border ring
constexpr int kParticleCapacity = 16384;
constexpr int kBurstTableSize = 32 * 32;
constexpr int kScoreTables = 3;
constexpr int kTablePlaces = 10;
constexpr int kNameCapacity = 100;      // 99 characters and the terminating NUL
constexpr int kHelpPages = 8;
constexpr int kBlockPicture = 64;     // block pictures are 64 x 64 RGBA
constexpr int kBlockColors = 6;

// 0 is an empty cell (every rule treats a value <= 0 as empty), 1..6 the colours.
using BlockColor = int32_t;

enum GameMode : int32_t { NoGame = 0, Normal = 1, Hard = 2, Timed = 3 };

enum ScreenState : int32_t {
    Playing = 0,
    Menu = 1,
    NameEntry = 2,
    Scores = 3,
    GameOver = 4,
    Help = 5,
    DailyPage = 6,  // the day's page; never saved (the save says Menu)
    // The daily table's screens (game/daily_board.h), never saved either:
    BoardAsk = 7,   // a Yes/No question: post daily results? delete them?
    BoardName = 8,  // the name the results are posted under
};

// The edge a block is shot from; the lane is a column for Top/Bottom and a
// row for Left/Right.
enum ShotSide : int32_t { Top = 0, Right = 1, Bottom = 2, Left = 3 };

struct Cell {
    BlockColor color;
    int32_t x;  // drawn top-left corner in board space, not the home position
    int32_t y;
};

struct HighScoreEntry {
    std::string name;
    int32_t score = 0;  // -1 marks an empty place
};

struct GameState {
    // --- rules ---
    Cell board[kBoardSize][kBoardSize] = {};  // [column][row]
    Cell emptyCell = {};                      // what cellAt yields off the playfield; never written
    BlockColor nextColor = 0;
    BlockColor afterNextColor = 0;
    int32_t colorCounts[kBlockColors + 1] = {};
    int32_t blocksOnBoard = 0;
    ShotSide shotSide = Top;
    int32_t shotLane = 0;
    int32_t shotActive = 0;  // 0 none, 1 launched block sliding, 2 pushed lane sliding
    BlockColor shotColor = 0;
    int32_t busy = 0;        // frames since the launch; input is locked while nonzero
    int32_t score = 0;
    int32_t bestScore[3] = {};  // by GameMode 1..3, stored at index mode - 1
    int32_t cleared = 0;
    int32_t missStreak = 0;
    int32_t timeLeft = 0;    // milliseconds
    GameMode mode = NoGame;
    ScreenState screen = Menu;
    uint32_t lastTick = 0;

    // Every draw of the rules, the particles and the backdrop's colours,
    // except a daily game's deal and queue (below).
    Random random;

    // A daily game draws its board and every queue colour from a generator
    // of its own, seeded from the day (game/daily.h), so that only the lanes
    // shot decide it; cosmetic draws stay on `random`. Neither is saved in
    // hiscore.dat: a daily game lives in the daily file.
    Random dealer;
    bool dailyDeal = false;
    // Set only while a record is replayed (game/daily.cpp): the bursts, the
    // fireworks and the push's trace lines are skipped, since nobody sees
    // them and they decide nothing.
    bool replaying = false;

    // --- player name and score tables ---
    std::string playerName;
    HighScoreEntry highScores[kScoreTables][kTablePlaces];
    char nameBuffer[kNameCapacity] = {};
    int32_t nameLength = 0;

    // --- particle pool: fixed arrays, laid out so GL can read them as they are ---
    int32_t particleCount = 0;
    uint8_t particleColors[kParticleCapacity * 4] = {};
    float particleVelocities[kParticleCapacity * 2] = {};
    float particlePositions[kParticleCapacity * 2] = {};

    // --- burst directions, indexed 32 * px + py ---
    float burstSin[kBurstTableSize] = {};
    float burstCos[kBurstTableSize] = {};

    // What a cleared block bursts into: each colour's 64 x 64 RGBA block
    // picture, bottom row first, or empty to burst in the plain palette
    // colour. Start-up copies them from the pictures it loads.
    std::vector<uint8_t> blockPixels[kBlockColors];
};

extern GameState gameState;

// The generator of the board's deal and the colour queue.
inline Random& queueRandom() { return gameState.dailyDeal ? gameState.dealer : gameState.random; }

// Puts every field of the game back to its value at program start (tests
// use this to begin from a known state).
void resetGameState();
