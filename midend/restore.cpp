#include "midend/restore.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "game/board.h"
#include "midend/scores.h"
#include "game/state.h"

namespace {

// A block drawn further than this from its home cell would keep a shot
// sliding (and the mouse locked) for a very long time. Shots released far
// outside the window, or stranded when the clock ran out, can be saved that
// far away; they are brought this close instead of costing the game. Beyond
// it a block is off the screen either way.
constexpr int32_t kMaxSlide = 640;

void takeGame(GameState& gs, const SavedGame& saved)
{
    std::copy(&saved.board[0][0], &saved.board[0][0] + kBoardSize * kBoardSize, &gs.board[0][0]);
    gs.blocksOnBoard = saved.blocksOnBoard;
    std::copy(std::begin(saved.colorCounts), std::end(saved.colorCounts), gs.colorCounts);
    gs.nextColor = saved.queue[0];
    gs.afterNextColor = saved.queue[1];
    gs.shotActive = saved.shotActive;
    gs.score = saved.score;
    gs.cleared = saved.cleared;
    gs.screen = static_cast<ScreenState>(saved.screen);
    gs.mode = static_cast<GameMode>(saved.mode);
    gs.missStreak = saved.missStreak;
    gs.shotSide = static_cast<ShotSide>(saved.shot[0]);
    gs.shotLane = saved.shot[1];
    gs.busy = saved.busy;
    gs.shotColor = saved.shotColor;
    gs.timeLeft = saved.timeLeft;
}

// Every line that was read goes into the game; the game lines only when
// all of them were.
void takeContents(GameState& gs, const SaveContents& file)
{
    for (int mode = 0; mode < 3; ++mode) {
        if (file.bestScoreRead[mode]) gs.bestScore[mode] = file.bestScore[mode];
    }
    if (file.gameLinesRead) takeGame(gs, file.game);
    gs.playerName = file.playerName;
    for (int t = 0; t < kScoreTables; ++t) {
        for (int p = 0; p < kTablePlaces; ++p) gs.highScores[t][p] = file.highScores[t][p];
    }
    gs.particleCount = 0;
}

bool inRange(int32_t value, int32_t low, int32_t high) { return value >= low && value <= high; }

bool screenNeedsGame(int32_t screen)
{
    return screen == Playing || screen == NameEntry || screen == GameOver;
}

// Cells of the lane that a shot from `side` would scan (playable cells only).
bool laneHasBlock(GameState& gs, int32_t side, int32_t lane)
{
    for (int index = 1; index <= 8; ++index) {
        const bool alongColumn = side == Top || side == Bottom;
        const Cell cell = alongColumn ? cellAt(gs, lane, index) : cellAt(gs, index, lane);
        if (cell.color > 0) return true;
    }
    return false;
}

void rebuildCounts(GameState& gs)
{
    for (int32_t& count : gs.colorCounts) count = 0;
    gs.blocksOnBoard = 0;
    for (const auto& column : gs.board) {
        for (const Cell& cell : column) {
            if (cell.color <= 0) continue;
            gs.colorCounts[cell.color] += 1;  // colours above 6 never get here (clearBadColors runs first)
            gs.blocksOnBoard += 1;
        }
    }
}

// Values that index tables or pick screens, pulled into range without
// touching the board.
void tidyScalars(GameState& gs)
{
    if (!inRange(gs.mode, NoGame, Timed)) gs.mode = NoGame;
    if (!inRange(gs.screen, Playing, Help)) gs.screen = Menu;
    if (screenNeedsGame(gs.screen) && gs.mode == NoGame) gs.screen = Menu;
    if (!inRange(gs.shotColor, 0, kBlockColors)) gs.shotColor = 0;
}

void clearBadColors(GameState& gs)
{
    for (auto& column : gs.board) {
        for (Cell& cell : column) {
            if (cell.color > kBlockColors) cell.color = 0;
        }
    }
}

void firstRunDefaults(GameState& gs, void (*save)(const GameState&))
{
    gs.playerName = "Player";
    for (auto& table : gs.highScores) {
        for (HighScoreEntry& place : table) {
            place.name = "Player";
            std::printf("%s\n", place.name.c_str());
            place.score = -1;
        }
    }
    std::printf("loaded %s\n", gs.playerName.c_str());
    if (save) save(gs);
    newGame(gs);
}

void keepBlocksNearHome(GameState& gs)
{
    for (int column = 0; column < kBoardSize; ++column) {
        for (int row = 0; row < kBoardSize; ++row) {
            Cell& cell = gs.board[column][row];
            if (cell.color <= 0) continue;
            cell.x = std::clamp(cell.x, homeX(column) - kMaxSlide, homeX(column) + kMaxSlide);
            cell.y = std::clamp(cell.y, homeY(row) - kMaxSlide, homeY(row) + kMaxSlide);
        }
    }
}

}  // namespace

bool gameInProgressIsSound(GameState& gs)
{
    if (!inRange(gs.screen, Playing, Help) || !inRange(gs.mode, NoGame, Timed)) return false;
    if (screenNeedsGame(gs.screen) && gs.mode == NoGame) return false;
    if (!inRange(gs.nextColor, 1, kBlockColors) || !inRange(gs.afterNextColor, 1, kBlockColors)) {
        return false;
    }
    if (!inRange(gs.shotSide, Top, Left) || !inRange(gs.shotLane, 0, 9)) return false;
    if (!inRange(gs.shotActive, 0, 2) || !inRange(gs.shotColor, 0, kBlockColors)) return false;

    // Input stays locked while busy is nonzero, and only a running shot on
    // the play screen ever clears it again.
    if (gs.busy < 0 || (gs.shotActive == 0) != (gs.busy == 0)) return false;
    if (gs.shotActive != 0 && gs.screen != Playing) return false;
    if (gs.busy != 0 && gs.shotColor < 1) return false;
    if (gs.shotActive == 1 && !laneHasBlock(gs, gs.shotSide, gs.shotLane)) return false;

    int32_t counted[kBlockColors + 1] = {};
    int32_t blocks = 0;
    for (int column = 0; column < kBoardSize; ++column) {
        for (int row = 0; row < kBoardSize; ++row) {
            const Cell& cell = gs.board[column][row];
            if (cell.color > kBlockColors) return false;
            if (cell.color <= 0) continue;
            counted[cell.color] += 1;
            blocks += 1;
        }
    }
    if (blocks != gs.blocksOnBoard) return false;
    for (int c = 0; c <= kBlockColors; ++c) {
        if (counted[c] != gs.colorCounts[c]) return false;
    }
    return true;
}

bool restoreSavedGame(GameState& gs, SaveSource source, const SaveContents& file, void (*save)(const GameState&))
{
    if (source == SaveSource::Read) takeContents(gs, file);
    const bool sound = gameInProgressIsSound(gs);
    // Before counting, so that no colour indexes past the count table.
    clearBadColors(gs);
    rebuildCounts(gs);
    if (source != SaveSource::Read) {
        // Nothing read: the first-run defaults, written at once only when
        // there was no file at all (a file that cannot be read is kept).
        tidyScalars(gs);
        firstRunDefaults(gs, source == SaveSource::Missing ? save : nullptr);
        return false;
    }
    bool damaged = file.damaged;
    if (file.gameLinesRead && gs.nextColor == 0) {
        // Written by a first run that never got to deal: nothing is wrong
        // with it, it only needs its board.
        tidyScalars(gs);
        newGame(gs);
        if (gameInProgressIsSound(gs)) return damaged;
    }
    if (!file.gameLinesRead || !sound) {
        // The game in progress cannot be trusted: the menu, without one.
        // Scores, best scores and the name stay.
        damaged = true;
        gs.mode = NoGame;
        gs.screen = Menu;
        tidyScalars(gs);
        newGame(gs);
        return damaged;
    }
    keepBlocksNearHome(gs);
    // The name being typed is not saved: offer the player's name, as after
    // a game over, so that one quick Return cannot wipe it.
    if (gs.screen == NameEntry) beginNameEntry(gs);
    return damaged;
}
