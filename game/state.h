#pragma once
// The one GameState of the program. Every subsystem reads and writes it
// directly; nothing else holds game data. No SDL or GL in here: rules and
// persistence compile into the display-free core library.
#include <cstdint>
#include <memory>
#include <string>

#include "assets/font.h"
#include "assets/texture.h"

constexpr int kBoardSize = 10;          // 8 x 8 playable cells plus the border ring
constexpr int kParticleCapacity = 16384;
constexpr int kBurstTableSize = 32 * 32;
constexpr int kGaugeCapacity = 64;
constexpr int kScoreTables = 3;
constexpr int kTablePlaces = 10;
constexpr int kNameCapacity = 100;      // 99 characters and the terminating NUL
constexpr int kHelpPages = 8;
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

    // --- input and per-frame counters ---
    int32_t hoverRow = -1;
    int32_t hoverCol = -1;
    int32_t holdFrames = 0;
    int32_t pageIndex = 0;
    // The keyboard's aim marker: a border cell, lane 1..8 of an edge. It
    // keeps the last lane aimed on the play screen (by keys or the mouse)
    // and shows from the first arrow key until the mouse is pressed.
    ShotSide aimSide = Top;
    int32_t aimLane = 1;
    int32_t aimMarkerShown = 0;
    // The menu's focus frame, for keys and pads: the focused button as a
    // place in menuFocusOrder (game/actions.h), -1 where the menu starts
    // (RESUME with a game, NORMAL without). Shown from the first arrow or
    // pad press until the mouse is pressed.
    int32_t menuFocus = -1;
    int32_t menuFocusShown = 0;
    uint32_t lastTick = 0;

    // --- player name and score tables ---
    std::string playerName;
    HighScoreEntry highScores[kScoreTables][kTablePlaces];
    char nameBuffer[kNameCapacity] = {};
    int32_t nameLength = 0;
    // Name entry with a pad: the character offered at the caret, 0 for none.
    int32_t nameOffer = 0;

    // --- backdrop fade of the overlay screens (drawing state) ---
    int32_t tintTo = -1;
    int32_t tintFrom = 0;
    float tintMix = 0.0f;

    // --- the SOUND ON / SOUND OFF notice after the M key (drawing state) ---
    int32_t soundNoticeFrames = 0;  // frames it still shows; counted down after each frame
    bool soundNoticeOn = true;      // which of the two it says

    // --- assets, filled once by start-up ---
    Font font;
    Font smallFont;
    std::unique_ptr<Texture> logoTexture;
    std::unique_ptr<Texture> helpTextures[kHelpPages];
    std::unique_ptr<Texture> menuTextTexture;
    std::unique_ptr<Texture> buttonTextTexture;
    std::unique_ptr<Texture> buttonsTexture;
    std::unique_ptr<Texture> backgroundTexture;
    std::unique_ptr<Texture> gradientTexture;
    std::unique_ptr<Texture> particleTexture;
    std::unique_ptr<Texture> colorTextures[kBlockColors];

    // --- curved edge of the bottom panel ---
    int32_t gaugeVertexCount = 0;
    float gaugeTexCoords[kGaugeCapacity * 2] = {};
    float gaugeVertices[kGaugeCapacity * 2] = {};

    // --- particle pool: fixed arrays, laid out so GL can read them as they are ---
    int32_t particleCount = 0;
    uint8_t particleColors[kParticleCapacity * 4] = {};
    float particleVelocities[kParticleCapacity * 2] = {};
    float particlePositions[kParticleCapacity * 2] = {};

    // --- burst directions, indexed 32 * px + py ---
    float burstSin[kBurstTableSize] = {};
    float burstCos[kBurstTableSize] = {};
};

extern GameState gameState;

// Puts every field back to its value at program start (tests use this to
// begin from a known state).
void resetGameState();
