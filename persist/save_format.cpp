#include "persist/save_format.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>

#include "game/board.h"
#include "game/scores.h"
#include "game/state.h"

namespace {

// A block drawn further than this from its home cell would keep a shot
// sliding (and the mouse locked) for a very long time. Shots released far
// outside the window, or stranded when the clock ran out, can be saved that
// far away; they are brought this close instead of costing the game. Beyond
// it a block is off the screen either way.
constexpr int32_t kMaxSlide = 640;

int digitValue(char c, int base)
{
    int d = 99;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    return d < base ? d : -1;
}

// One integer as scanf's "%i" reads it (sign, then decimal, 0-prefixed octal
// or 0x-prefixed hex), starting exactly at p. Values beyond 32 bits are
// clamped. On success p moves past the number.
bool parseInt(const char*& p, const char* end, int32_t& out)
{
    const char* q = p;
    bool negative = false;
    if (q < end && (*q == '+' || *q == '-')) {
        negative = *q == '-';
        ++q;
    }
    int base = 10;
    if (q < end && *q == '0') {
        if (q + 2 < end && (q[1] == 'x' || q[1] == 'X') && digitValue(q[2], 16) >= 0) {
            base = 16;
            q += 2;
        } else {
            base = 8;
        }
    }
    int64_t value = 0;
    int digits = 0;
    for (; q < end; ++q) {
        const int d = digitValue(*q, base);
        if (d < 0) break;
        if (value <= INT64_C(1) << 40) value = value * base + d;  // saturates below
        ++digits;
    }
    if (digits == 0) return false;
    if (negative) value = -value;
    if (value > INT32_MAX) value = INT32_MAX;
    if (value < INT32_MIN) value = INT32_MIN;
    out = static_cast<int32_t>(value);
    p = q;
    return true;
}


// Names are C strings of at most 99 characters everywhere else in the game.
std::string cleanName(std::string name)
{
    const size_t nul = name.find('\0');
    if (nul != std::string::npos) name.resize(nul);
    if (name.size() > kMaxNameLength) name.resize(kMaxNameLength);
    return name;
}

void stripCarriageReturns(std::string& line)
{
    while (!line.empty() && line.back() == '\r') line.pop_back();
}

// "<name> <score>": the score follows the last blank. A line without a
// readable score keeps all its text as the name, as an empty place; `whole`
// says whether the line was as the game writes it.
HighScoreEntry parseTableLine(const std::string& line, bool& whole)
{
    HighScoreEntry entry{line, -1};
    whole = false;
    const size_t blank = line.rfind(' ');
    if (blank != std::string::npos) {
        const char* p = line.data() + blank + 1;
        const char* end = line.data() + line.size();
        int32_t score = 0;
        if (parseInt(p, end, score) && p == end) {
            entry = HighScoreEntry{line.substr(0, blank), score};
            whole = true;
        }
    }
    const size_t length = entry.name.size();
    entry.name = cleanName(entry.name);
    whole = whole && entry.name.size() == length;
    return entry;
}

// The first `count` lines of the text, without their line ends; a last line
// without a line end counts. Carriage returns before a line end are not part
// of the line.
std::vector<std::string> firstLines(const char* data, size_t size, size_t count)
{
    std::vector<std::string> lines;
    const char* p = data;
    const char* end = data + size;
    while (p < end && lines.size() < count) {
        const char* stop = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
        if (!stop) stop = end;
        lines.emplace_back(p, stop);
        stripCarriageReturns(lines.back());
        p = stop < end ? stop + 1 : end;
    }
    return lines;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// One line of numbers in the given shape: 'i' a number (blanks before it
// allowed), ',' a comma straight after the number before it, ' ' for
// readability. Blanks may end
// the line; anything else makes it unreadable.
bool lineNumbers(const std::string& line, const char* shape, int32_t* out)
{
    const char* p = line.data();
    const char* end = p + line.size();
    for (; *shape; ++shape) {
        if (*shape == ',') {
            if (p >= end || *p != ',') return false;
            ++p;
            continue;
        }
        if (*shape != 'i') continue;  // a blank: taken care of before the number
        while (p < end && isBlank(*p)) ++p;
        if (!parseInt(p, end, *out++)) return false;
    }
    while (p < end && isBlank(*p)) ++p;
    return p == end;
}

// Lines 4 to 122 as read, put into the game only when every one is sound.
struct SavedGame {
    Cell board[kBoardSize][kBoardSize] = {};
    int32_t blocksOnBoard = 0;
    int32_t colorCounts[kBlockColors + 1] = {};
    int32_t queue[2] = {};
    int32_t shotActive = 0, score = 0, cleared = 0, screen = 0, mode = 0, missStreak = 0;
    int32_t shot[2] = {};
    int32_t busy = 0, shotColor = 0, timeLeft = 0;
};

bool readGameLines(const std::vector<std::string>& lines, SavedGame& saved)
{
    if (lines.size() < 122) return false;
    size_t at = 3;
    auto one = [&](int32_t& field) { return lineNumbers(lines[at++], "i", &field); };
    for (int row = 0; row < kBoardSize; ++row) {
        for (int column = 0; column < kBoardSize; ++column) {
            int32_t cell[3];
            if (!lineNumbers(lines[at++], "i i,i", cell)) return false;
            saved.board[column][row] = Cell{cell[0], cell[1], cell[2]};
        }
    }
    if (!one(saved.blocksOnBoard)) return false;
    for (int32_t& count : saved.colorCounts) {
        if (!one(count)) return false;
    }
    return lineNumbers(lines[at++], "i,i", saved.queue) && one(saved.shotActive) && one(saved.score) &&
           one(saved.cleared) && one(saved.screen) && one(saved.mode) && one(saved.missStreak) &&
           lineNumbers(lines[at++], "i,i", saved.shot) && one(saved.busy) && one(saved.shotColor) &&
           one(saved.timeLeft);
}

void takeGame(const SavedGame& saved)
{
    GameState& gs = gameState;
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

void appendNumber(std::string& out, int32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%i", value);
    out += text;
}

bool inRange(int32_t value, int32_t low, int32_t high) { return value >= low && value <= high; }

bool screenNeedsGame(int32_t screen)
{
    return screen == Playing || screen == NameEntry || screen == GameOver;
}

// Cells of the lane that a shot from `side` would scan (playable cells only).
bool laneHasBlock(int32_t side, int32_t lane)
{
    for (int index = 1; index <= 8; ++index) {
        const bool alongColumn = side == Top || side == Bottom;
        const Cell cell = alongColumn ? cellAt(lane, index) : cellAt(index, lane);
        if (cell.color > 0) return true;
    }
    return false;
}

void rebuildCounts()
{
    GameState& gs = gameState;
    for (int32_t& count : gs.colorCounts) count = 0;
    gs.blocksOnBoard = 0;
    for (const auto& column : gs.board) {
        for (const Cell& cell : column) {
            if (cell.color <= 0) continue;
            gs.colorCounts[cell.color] += 1;  // colours above 6 never get here (see settle)
            gs.blocksOnBoard += 1;
        }
    }
}

// Values that index tables or pick screens, pulled into range without
// touching the board.
void tidyScalars()
{
    GameState& gs = gameState;
    if (!inRange(gs.mode, NoGame, Timed)) gs.mode = NoGame;
    if (!inRange(gs.screen, Playing, Help)) gs.screen = Menu;
    if (screenNeedsGame(gs.screen) && gs.mode == NoGame) gs.screen = Menu;
    if (!inRange(gs.shotColor, 0, kBlockColors)) gs.shotColor = 0;
}

void clearBadColors()
{
    for (auto& column : gameState.board) {
        for (Cell& cell : column) {
            if (cell.color > kBlockColors) cell.color = 0;
        }
    }
}

void firstRunDefaults(void (*save)())
{
    GameState& gs = gameState;
    gs.playerName = "Player";
    for (auto& table : gs.highScores) {
        for (HighScoreEntry& place : table) {
            place.name = "Player";
            std::printf("%s\n", place.name.c_str());
            place.score = -1;
        }
    }
    std::printf("loaded %s\n", gs.playerName.c_str());
    if (save) save();
    newGame();
}

}  // namespace

std::string writeSaveText()
{
    const GameState& gs = gameState;
    std::string out;
    out.reserve(4096);
    auto line = [&out](int32_t value) {
        appendNumber(out, value);
        out += '\n';
    };
    auto pair = [&out](int32_t first, int32_t second) {
        appendNumber(out, first);
        out += ',';
        appendNumber(out, second);
        out += '\n';
    };

    for (int32_t best : gs.bestScore) line(best);
    for (int row = 0; row < kBoardSize; ++row) {
        for (int column = 0; column < kBoardSize; ++column) {
            const Cell& cell = gs.board[column][row];
            appendNumber(out, cell.color);
            out += ' ';
            pair(cell.x, cell.y);
        }
    }
    line(gs.blocksOnBoard);
    for (int32_t count : gs.colorCounts) line(count);
    pair(gs.nextColor, gs.afterNextColor);
    line(gs.shotActive);
    line(gs.score);
    line(gs.cleared);
    line(gs.screen);
    line(gs.mode);
    line(gs.missStreak);
    pair(gs.shotSide, gs.shotLane);
    line(gs.busy);
    line(gs.shotColor);
    line(gs.timeLeft);
    out += gs.playerName;
    out += '\n';
    for (const auto& table : gs.highScores) {
        for (const HighScoreEntry& place : table) {
            out += place.name;
            out += ' ';
            line(place.score);
        }
    }
    return out;
}

SaveReadResult readSaveText(const char* data, size_t size)
{
    GameState& gs = gameState;
    const std::vector<std::string> lines = firstLines(data, size, kSaveFileLines);
    SaveReadResult result;

    // Each line stands on its own: damage in one costs what depends on it,
    // never the lines after it.
    bool bestScoresRead = true;
    for (int mode = 0; mode < 3; ++mode) {
        int32_t best = 0;
        if (static_cast<size_t>(mode) < lines.size() && lineNumbers(lines[mode], "i", &best)) {
            gs.bestScore[mode] = best;
        } else {
            bestScoresRead = false;
        }
    }
    SavedGame saved;
    result.gameLinesRead = readGameLines(lines, saved) && bestScoresRead;
    if (result.gameLinesRead) takeGame(saved);
    std::printf("dg\n");

    if (lines.size() > 122) {
        // Cut first, so that the kept name cannot end in a carriage return
        // that the next read would take for part of the line end.
        gs.playerName = cleanName(lines[122]);
        stripCarriageReturns(gs.playerName);
        if (gs.playerName != lines[122]) result.damaged = true;
    } else {
        gs.playerName = "Player";
        result.damaged = true;
    }
    std::printf("loaded %s\n", gs.playerName.c_str());

    size_t at = 123;
    for (auto& table : gs.highScores) {
        for (HighScoreEntry& place : table) {
            bool whole = false;
            place = at < lines.size() ? parseTableLine(lines[at], whole) : HighScoreEntry{"Player", -1};
            if (!whole) result.damaged = true;
            ++at;
        }
    }
    if (!result.gameLinesRead) result.damaged = true;
    gs.particleCount = 0;
    return result;
}

bool gameInProgressIsSound()
{
    const GameState& gs = gameState;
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
    if (gs.shotActive == 1 && !laneHasBlock(gs.shotSide, gs.shotLane)) return false;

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

static void keepBlocksNearHome()
{
    for (int column = 0; column < kBoardSize; ++column) {
        for (int row = 0; row < kBoardSize; ++row) {
            Cell& cell = gameState.board[column][row];
            if (cell.color <= 0) continue;
            cell.x = std::clamp(cell.x, homeX(column) - kMaxSlide, homeX(column) + kMaxSlide);
            cell.y = std::clamp(cell.y, homeY(row) - kMaxSlide, homeY(row) + kMaxSlide);
        }
    }
}

bool settleLoadedState(SaveSource source, const SaveReadResult& read, void (*save)())
{
    GameState& gs = gameState;
    const bool sound = gameInProgressIsSound();
    // Before counting, so that no colour indexes past the count table.
    clearBadColors();
    rebuildCounts();
    if (source != SaveSource::Read) {
        // Nothing read: the first-run defaults, written at once only when
        // there was no file at all (a file that cannot be read is kept).
        tidyScalars();
        firstRunDefaults(source == SaveSource::Missing ? save : nullptr);
        return false;
    }
    bool damaged = read.damaged;
    if (read.gameLinesRead && gs.nextColor == 0) {
        // Written by a first run that never got to deal: nothing is wrong
        // with it, it only needs its board.
        tidyScalars();
        newGame();
        if (gameInProgressIsSound()) return damaged;
    }
    if (!read.gameLinesRead || !sound) {
        // The game in progress cannot be trusted: the menu, without one.
        // Scores, best scores and the name stay.
        damaged = true;
        gs.mode = NoGame;
        gs.screen = Menu;
        tidyScalars();
        newGame();
        return damaged;
    }
    keepBlocksNearHome();
    // The name being typed is not saved: offer the player's name, as after
    // a game over, so that one quick Return cannot wipe it.
    if (gs.screen == NameEntry) beginNameEntry();
    return damaged;
}
