// Any bytes read as a save file must settle into a game that writes a
// well-formed 153-line file with every value in range, and reading that
// file back must give the very same text.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "game/board.h"
#include "midend/daily_play.h"
#include "midend/midend.h"
#include "game/state.h"
#include "midend/restore.h"
#include "persist/save_format.h"

namespace {

// Aborts so the fuzzer keeps the input as a crash; the message names the failed check and the
// file's 1-based line, with 0 when the check covers the whole file.
void require(bool ok, const char* what, int line = 0)
{
    if (ok) return;
    std::fprintf(stderr, "fuzz_save: %s (line %d)\n", what, line);
    std::abort();
}

// Exactly what "%i" writes: an optional minus, no leading zeros, no plus.
bool plainInt(const std::string& text, size_t& pos, int32_t& out)
{
    // The start is kept so the minus is part of both the "-0" test and the text handed to stoll.
    // For "-12,3" from pos 0, digits is 1, pos stops on the comma at 3, and the value is -12.
    const size_t start = pos;
    if (pos < text.size() && text[pos] == '-') ++pos;
    const size_t digits = pos;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') ++pos;
    const size_t count = pos - digits;
    // Eleven digits or more cannot fit in 32 bits. Stopping here also keeps stoll from getting a
    // run too long for a long long.
    if (count == 0 || count > 10) return false;
    // "007" is refused; a lone "0" passes.
    if (count > 1 && text[digits] == '0') return false;
    if (text.compare(start, pos - start, "-0") == 0) return false;
    const long long value = std::stoll(text.substr(start, pos - start));
    // A ten-digit value such as 9999999999 still overflows.
    if (value < INT32_MIN || value > INT32_MAX) return false;
    out = static_cast<int32_t>(value);
    return true;
}

// The line must be one number and nothing else. Callers that drop the result still get the form
// checked.
int32_t wholeInt(const std::string& line, int number)
{
    size_t pos = 0;
    int32_t value = 0;
    require(plainInt(line, pos, value) && pos == line.size(), "not a plain number", number);
    return value;
}

// Reads "x,y" with no blanks around the comma.
void intPair(const std::string& line, int number, int32_t& first, int32_t& second)
{
    size_t pos = 0;
    require(plainInt(line, pos, first), "first of pair", number);
    require(pos < line.size() && line[pos] == ',', "comma", number);
    ++pos;
    require(plainInt(line, pos, second) && pos == line.size(), "second of pair", number);
}

void checkName(const std::string& name, int number)
{
    require(name.size() <= 99, "name longer than 99", number);
    require(name.find('\0') == std::string::npos, "NUL in name", number);
}

bool within(int32_t value, int32_t low, int32_t high) { return value >= low && value <= high; }

void checkWellFormed(const std::string& text)
{
    require(!text.empty() && text.back() == '\n', "missing final line end");
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    require(lines.size() == 153, "not 153 lines");

    for (int i = 0; i < 3; ++i) wholeInt(lines[i], i + 1);
    int32_t counted[7] = {};
    int32_t blocks = 0;
    for (int row = 0; row < 10; ++row) {
        for (int column = 0; column < 10; ++column) {
            const int index = 3 + 10 * row + column;
            const std::string& line = lines[index];
            size_t pos = 0;
            int32_t color = 0, x = 0, y = 0;
            // A cell line reads "colour x,y".
            require(plainInt(line, pos, color) && pos < line.size() && line[pos] == ' ', "cell colour",
                    index + 1);
            ++pos;
            intPair(line.substr(pos), index + 1, x, y);
            // Nothing above colour 6 is allowed. Zero or below is an empty cell, so its offsets go
            // unchecked and it is not counted.
            require(color <= 6, "colour above 6", index + 1);
            if (color <= 0) continue;
            counted[color] += 1;
            blocks += 1;
            // The bounds are inclusive: an offset of exactly 640 from the cell's home passes.
            require(within(x - homeX(column), -640, 640) && within(y - homeY(row), -640, 640),
                    "block far from home", index + 1);
        }
    }
    require(wholeInt(lines[103], 104) == blocks, "blocksOnBoard");
    for (int c = 0; c <= 6; ++c) require(wholeInt(lines[104 + c], 105 + c) == counted[c], "colorCounts");

    int32_t next = 0, afterNext = 0, side = 0, lane = 0;
    intPair(lines[111], 112, next, afterNext);
    require(within(next, 1, 6) && within(afterNext, 1, 6), "colour queue", 112);
    const int32_t shotActive = wholeInt(lines[112], 113);
    wholeInt(lines[113], 114);
    wholeInt(lines[114], 115);
    const int32_t screen = wholeInt(lines[115], 116);
    const int32_t mode = wholeInt(lines[116], 117);
    wholeInt(lines[117], 118);
    intPair(lines[118], 119, side, lane);
    const int32_t busy = wholeInt(lines[119], 120);
    const int32_t shotColor = wholeInt(lines[120], 121);
    wholeInt(lines[121], 122);
    require(within(shotActive, 0, 2), "shotActive", 113);
    require(within(screen, 0, 5), "screen", 116);
    require(within(mode, 0, 3), "mode", 117);
    require(within(side, 0, 3) && within(lane, 0, 9), "shot side or lane", 119);
    // busy must be nonzero exactly when shotActive is. For example, busy 3 with shotActive 0
    // fails.
    require(busy >= 0 && (busy == 0) == (shotActive == 0), "busy against shotActive", 120);
    require(shotActive == 0 || screen == Playing, "shot off the play screen", 113);
    // shotColor is 0 to 6 while idle, and 1 to 6 while busy.
    require(within(shotColor, busy == 0 ? 0 : 1, 6), "shotColor", 121);
    require(mode != NoGame || (screen != Playing && screen != NameEntry && screen != GameOver),
            "game screen without a game type", 116);

    checkName(lines[122], 123);
    require(lines[122].empty() || lines[122].back() != '\r', "name ends in a carriage return", 123);
    // Each table line is split at its last blank, so a name may hold blanks. "a b 120" gives the
    // name "a b" and the score 120.
    for (int i = 123; i < 153; ++i) {
        const std::string& line = lines[i];
        const size_t blank = line.rfind(' ');
        require(blank != std::string::npos, "table line without a blank", i + 1);
        checkName(line.substr(0, blank), i + 1);
        wholeInt(line.substr(blank + 1), i + 1);
    }
}

// A fresh midend (on the heap: its particle pool is too big for the stack)
// with the bytes read into it as start-up reads the save.
std::unique_ptr<Midend> settle(const char* data, size_t size)
{
    auto m = std::make_unique<Midend>();
    // The same seed before every read means a settle depends only on the bytes given. The round
    // trip below compares two settles, so it relies on this.
    m->game.random.reseed(1);
    restoreSavedGame(m->game, SaveSource::Read, readSaveText(data, size), nullptr);
    return m;
}

std::string savedText(const Midend& m) { return writeSaveText(m.game, regularRules(m)); }

// Start and end of every number in the text.
std::vector<std::pair<size_t, size_t>> numberSpans(const uint8_t* data, size_t size)
{
    // Spans are half-open [start, end) and take in a leading minus. For "a-12,3" the spans are
    // (1,4) and (5,6). A minus with no digits after it is skipped byte by byte.
    std::vector<std::pair<size_t, size_t>> spans;
    for (size_t i = 0; i < size;) {
        size_t j = i;
        if (data[j] == '-') ++j;
        const size_t digits = j;
        while (j < size && data[j] >= '0' && data[j] <= '9') ++j;
        if (j > digits) {
            spans.emplace_back(i, j);
            i = j;
        } else {
            i = digits + 1;
        }
    }
    return spans;
}

}  // namespace

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

// Byte mutations rarely hit the one number out of ~330 that matters, so half
// of the time swap a whole number for one at the edge of some field's range.
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned seed)
{
    // Seeding from libFuzzer's seed makes the same call repeat the same mutation.
    std::minstd_rand random(seed);
    const auto spans = numberSpans(data, size);
    // A text with no numbers, or a coin toss, falls back to libFuzzer's byte mutation.
    if (spans.empty() || random() % 2 == 0) return LLVMFuzzerMutate(data, size, maxSize);

    static const char* const edges[] = {"-2147483648", "2147483647", "-1", "0", "1", "2", "3",
                                        "5", "6", "7", "8", "9", "10", "-160", "480", "800",
                                        "99999999999"};
    // Half of the picks go to lines 112 to 122, where most of the rules between
    // fields live; the cells alone would take nine picks in ten.
    size_t first = 0, last = spans.size();
    // The counter reaches 112 at the 111th line end, so each start is the byte after that line
    // end. If the text is too short, both starts stay at size, b equals a, and the whole range is
    // kept.
    if (random() % 2 == 0) {
        size_t line = 1, lineStart112 = size, lineStart123 = size;
        for (size_t i = 0; i < size; ++i) {
            if (data[i] != '\n') continue;
            ++line;
            if (line == 112) lineStart112 = i + 1;
            if (line == 123) lineStart123 = i + 1;
        }
        size_t a = 0;
        while (a < spans.size() && spans[a].first < lineStart112) ++a;
        size_t b = a;
        while (b < spans.size() && spans[b].first < lineStart123) ++b;
        if (b > a) {
            first = a;
            last = b;
        }
    }
    // The pick is uniform over the chosen spans.
    const auto [start, end] = spans[first + random() % (last - first)];
    const char* edge = edges[random() % (sizeof edges / sizeof *edges)];
    const size_t length = std::strlen(edge);
    // Replacing "12" with "-160" grows the text by 2 bytes.
    const size_t newSize = size - (end - start) + length;
    if (newSize > maxSize) return LLVMFuzzerMutate(data, size, maxSize);
    // libFuzzer's buffer holds maxSize bytes. The tail moves first, and memmove copes with the
    // overlap.
    std::memmove(data + start + length, data + end, size - end);
    std::memcpy(data + start, edge, length);
    return newSize;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The reader prints a line or two per input; keep the run quiet.
    if (!std::freopen("/dev/null", "w", stdout)) return 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first pass turns raw bytes into a game. The second reads the written text back, and that
    // text must come out byte for byte the same.
    const std::string first = savedText(*settle(reinterpret_cast<const char*>(data), size));
    checkWellFormed(first);

    require(savedText(*settle(first.data(), first.size())) == first, "reading the written file changed it");
    return 0;
}
