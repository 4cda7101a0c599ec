#pragma once
// A daily game: the day's board, dealt by the day's own generator, played
// by HARD's rules. Its record is the day and the lanes shot, nothing else,
// so anyone can replay it: the game to resume it, `quarv --verify-daily`,
// and a score server.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/game.h"

// The seed of a day's generator. Pinned for ever: every past day's board
// and queue hang on it.
uint32_t dailySeed(int32_t day);

// Starts the daily game of `day` (1 or later) in `game`: HARD's rules, its
// generator seeded with dailySeed(day) for the deal and every queue colour,
// the board dealt as newGame deals.
void newDailyGame(Game& game, int32_t day);

struct DailyShot {
    ShotSide side = Top;
    int32_t lane = 1;  // 1..8
};

struct DailyRecord {
    int32_t day = 0;
    std::vector<DailyShot> shots;
};

// A record's text is bounded so that checking one costs little: no HARD
// game can pass 33 shots.
constexpr size_t kMaxDailyRecordBytes = 4096;  // with a final newline
constexpr size_t kMaxDailyShots = 200;

// Reads "QD1 <day> <shot> <shot> …": single spaces, a shot is a side
// letter T, R, B or L and a lane 1..8, the day a number from 1 without a
// leading zero; one final "\n" (or "\r\n") is allowed. On a fault returns
// false with `error` saying what and where; `record` then holds what was
// read before the fault (the day, when it was readable, and the shots
// before the bad one).
bool parseDailyRecord(const std::string& text, DailyRecord& record, std::string& error);

// The record's text, without a newline: what parseDailyRecord reads back.
std::string dailyRecordText(const DailyRecord& record);

// "L4" and the like.
std::string dailyShotText(DailyShot shot);

struct DailyReplay {
    bool ok = false;
    std::string error;  // when !ok: what was wrong; a shot is named by its index from 1
    int32_t day = 0;
    // The game as the record leaves it (after a refused shot: as it stood
    // before that shot).
    int32_t score = 0;
    int32_t shots = 0;
    bool ended = false;     // HARD's first miss, or a cleared board
    bool cleared = false;   // the board was cleared
    std::vector<int32_t> shotPoints;  // what each shot scored, in order
    std::string board;  // 64 digits 0..6, rows from the top, each left to right
    // The game as the record leaves it, ready to be shown or resumed.
    Game game;
};

// Slides every moving block home and takes the shot's next step, as the
// tick does in the frame where nothing moves any more, until the shot has
// resolved. Each block slides on its own, so sliding one all the way before
// the next ends where the tick's frames end; the tick, like this, slides
// only occupied cells.
void settleShot(Game& game);

// Parses the text strictly, then replays it (below). A malformed record is
// not replayed at all.
DailyReplay replayDaily(const std::string& text);

// Deals the record's day and plays its shots with the rule steps until each
// has resolved: no clock, no tick, no window; no particle, firework, event
// or trace line is made. A shot after the game ended, or into an empty lane
// (which the game refuses), is an error naming the shot; the result then
// holds the game before that shot.
//
// It plays on a Game of its own and reads nothing else, so replays may run
// on any number of threads at once.
DailyReplay replayDailyRecord(const DailyRecord& record);

// The same from any game standing on the play screen, which the shots are
// played on (a copy of it): the day is left 0.
DailyReplay replayShots(const Game& start, const std::vector<DailyShot>& shots);

// The board of a game as DailyReplay::board writes it.
std::string dailyBoardText(const Game& game);
