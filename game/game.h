#pragma once
// One game as a value: what the rules need and nothing else. It is copied
// to set the regular game aside during a daily, replayed on a local copy by
// the server and --verify-daily, and handed to a thread like any value.
// The player's tables and best scores, the particles and the pictures live
// beside it, not in it.
#include <cstdint>

#include "game/random.h"

constexpr int kBoardSize = 10;  // 8 x 8 playable cells plus the border ring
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

struct Game {
    Cell board[kBoardSize][kBoardSize] = {};  // [column][row]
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
    int32_t cleared = 0;
    int32_t missStreak = 0;
    int32_t timeLeft = 0;    // milliseconds
    GameMode mode = NoGame;
    ScreenState screen = Menu;
    uint32_t lastTick = 0;

    // The generator of the deal and the colour queue. The regular game's is
    // the rules' one generator, seeded once at start-up and carried from game
    // to game; it also makes every cosmetic draw, a daily's included. A daily
    // game's is its day's own (game/daily.h), so only the lanes shot decide it.
    Random random;
    bool dailyDeal = false;  // a daily game: HARD's rules, its best kept in the daily file
};
