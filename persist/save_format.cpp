#include "persist/save_format.h"


#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>

#include "game/state.h"

namespace {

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

void appendNumber(std::string& out, int32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%i", value);
    out += text;
}

}  // namespace

std::string writeSaveText(const GameState& gs, const Game& game)
{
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
            const Cell& cell = game.board[column][row];
            appendNumber(out, cell.color);
            out += ' ';
            pair(cell.x, cell.y);
        }
    }
    line(game.blocksOnBoard);
    for (int32_t count : game.colorCounts) line(count);
    pair(game.nextColor, game.afterNextColor);
    line(game.shotActive);
    line(game.score);
    line(game.cleared);
    // The daily page is the menu's: a restart opens the menu.
    const bool neverSaved = game.screen == DailyPage || game.screen == BoardAsk || game.screen == BoardName;
    line(neverSaved ? Menu : game.screen);
    line(game.mode);
    line(game.missStreak);
    pair(game.shotSide, game.shotLane);
    line(game.busy);
    line(game.shotColor);
    line(game.timeLeft);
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

SaveContents readSaveText(const char* data, size_t size)
{
    const std::vector<std::string> lines = firstLines(data, size, kSaveFileLines);
    SaveContents file;

    // Each line stands on its own: damage in one costs what depends on it,
    // never the lines after it.
    bool bestScoresRead = true;
    for (int mode = 0; mode < 3; ++mode) {
        file.bestScoreRead[mode] =
            static_cast<size_t>(mode) < lines.size() && lineNumbers(lines[mode], "i", &file.bestScore[mode]);
        bestScoresRead = bestScoresRead && file.bestScoreRead[mode];
    }
    file.gameLinesRead = readGameLines(lines, file.game) && bestScoresRead;
    std::printf("dg\n");

    if (lines.size() > 122) {
        // Cut first, so that the kept name cannot end in a carriage return
        // that the next read would take for part of the line end.
        file.playerName = cleanName(lines[122]);
        stripCarriageReturns(file.playerName);
        if (file.playerName != lines[122]) file.damaged = true;
    } else {
        file.playerName = "Player";
        file.damaged = true;
    }
    std::printf("loaded %s\n", file.playerName.c_str());

    size_t at = 123;
    for (auto& table : file.highScores) {
        for (HighScoreEntry& place : table) {
            bool whole = false;
            place = at < lines.size() ? parseTableLine(lines[at], whole) : HighScoreEntry{"Player", -1};
            if (!whole) file.damaged = true;
            ++at;
        }
    }
    if (!file.gameLinesRead) file.damaged = true;
    return file;
}
