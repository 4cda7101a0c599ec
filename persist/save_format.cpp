#include "persist/save_format.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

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

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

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

class Reader {
public:
    Reader(const char* data, size_t size) : p_(data), end_(data + size) {}

    // Blanks and line ends first; the field keeps its value on failure.
    bool number(int32_t& field)
    {
        while (p_ < end_ && isSpace(*p_)) ++p_;
        return parseInt(p_, end_, field);
    }

    template <typename Enum>
    bool number(Enum& field)
    {
        int32_t value = 0;
        if (!number(value)) return false;
        field = static_cast<Enum>(value);
        return true;
    }

    bool comma()
    {
        if (p_ >= end_ || *p_ != ',') return false;
        ++p_;
        return true;
    }

    void skipLine()
    {
        while (p_ < end_ && *p_ != '\n') ++p_;
        if (p_ < end_) ++p_;
    }

    // The next line without its line end; false when the text has run out.
    bool line(std::string& text)
    {
        if (p_ >= end_) return false;
        const char* start = p_;
        while (p_ < end_ && *p_ != '\n') ++p_;
        text.assign(start, p_);
        if (p_ < end_) ++p_;
        return true;
    }

    void seek(const char* to) { p_ = to; }

private:
    const char* p_;
    const char* end_;
};

// Lines 1 to 122, in file order; stops at the first number that is missing
// or garbled.
bool readNumbers(Reader& in, GameState& gs)
{
    for (int32_t& best : gs.bestScore) {
        if (!in.number(best)) return false;
    }
    for (int row = 0; row < kBoardSize; ++row) {
        for (int column = 0; column < kBoardSize; ++column) {
            Cell& cell = gs.board[column][row];
            if (!in.number(cell.color) || !in.number(cell.x) || !in.comma() || !in.number(cell.y)) {
                return false;
            }
        }
    }
    if (!in.number(gs.blocksOnBoard)) return false;
    for (int32_t& count : gs.colorCounts) {
        if (!in.number(count)) return false;
    }
    return in.number(gs.nextColor) && in.comma() && in.number(gs.afterNextColor) &&
           in.number(gs.shotActive) && in.number(gs.score) && in.number(gs.cleared) &&
           in.number(gs.screen) && in.number(gs.mode) && in.number(gs.missStreak) &&
           in.number(gs.shotSide) && in.comma() && in.number(gs.shotLane) &&
           in.number(gs.busy) && in.number(gs.shotColor) && in.number(gs.timeLeft);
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
// readable score keeps all its text as the name, as an empty place.
HighScoreEntry parseTableLine(std::string line)
{
    stripCarriageReturns(line);
    HighScoreEntry entry{line, -1};
    const size_t blank = line.rfind(' ');
    if (blank != std::string::npos) {
        const char* p = line.data() + blank + 1;
        const char* end = line.data() + line.size();
        int32_t score = 0;
        if (parseInt(p, end, score) && p == end) entry = HighScoreEntry{line.substr(0, blank), score};
    }
    entry.name = cleanName(entry.name);
    return entry;
}

// Start of the given 1-based line, or null when the text has fewer lines.
const char* lineStart(const char* data, size_t size, int line)
{
    const char* p = data;
    const char* end = data + size;
    for (int seen = 1; seen < line; ++seen) {
        while (p < end && *p != '\n') ++p;
        if (p >= end) return nullptr;
        ++p;
    }
    return p < end ? p : nullptr;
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

void readSaveText(const char* data, size_t size)
{
    GameState& gs = gameState;
    Reader in(data, size);
    const bool complete = readNumbers(in, gs);
    std::printf("dg\n");

    if (complete) {
        in.skipLine();
    } else {
        // Damage above the names costs the numbers after it, not the tables:
        // pick the names up again at their own lines.
        const char* names = lineStart(data, size, 123);
        in.seek(names ? names : data + size);
    }

    std::string text;
    if (in.line(text)) {
        // Cut first, so that the kept name cannot end in a carriage return
        // that the next read would take for part of the line end.
        gs.playerName = cleanName(text);
        stripCarriageReturns(gs.playerName);
    } else {
        gs.playerName = "Player";
    }
    std::printf("loaded %s\n", gs.playerName.c_str());

    for (auto& table : gs.highScores) {
        for (HighScoreEntry& place : table) {
            place = in.line(text) ? parseTableLine(text) : HighScoreEntry{"Player", -1};
        }
    }
    gs.particleCount = 0;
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

void settleLoadedState(bool fileWasRead, void (*save)())
{
    GameState& gs = gameState;
    const bool sound = gameInProgressIsSound();
    // Before counting, so that no colour indexes past the count table.
    clearBadColors();
    rebuildCounts();
    if (!fileWasRead || gs.nextColor == 0) {
        tidyScalars();
        firstRunDefaults(save);
    } else if (!sound) {
        // Scores, best scores and the name survive; only the game is dealt anew.
        tidyScalars();
        gs.screen = Menu;
        newGame();
    } else {
        keepBlocksNearHome();
        // The name being typed is not saved: offer the player's name, as
        // after a game over, so that one quick Return cannot wipe it.
        if (gs.screen == NameEntry) beginNameEntry();
    }
}
