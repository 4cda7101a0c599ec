/*
 * Keeps the per-mode score tables and the name being typed: the editing calls work on a fixed char
 * buffer and clamp its length before each use. confirmName copies that buffer into playerName, and
 * insertHighScore then files the score under that name.
 */
#include "midend/scores.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "game/board.h"
#include "game/state.h"

namespace {
// One short of the buffer's capacity, leaving room for the terminating '\0'.
constexpr int32_t kMaxTyped = kNameCapacity - 1;

// nameLength as an index that cannot leave the buffer.
int32_t typedLength(GameState& gs)
{
    const int32_t length = gs.nameLength;
    return length < 0 ? 0 : (length > kMaxTyped ? kMaxTyped : length);
}
}  // namespace

void insertHighScore(GameState& gs)
{
    if (gs.mode < Normal || gs.mode > Timed) return;
    HighScoreEntry* table = gs.highScores[gs.mode - 1];
    const int32_t s = gs.score;

    // Below every place that already holds s or more, so ties keep their order.
    int place = kTablePlaces;
    while (place > 0 && table[place - 1].score < s) --place;
    // The scan above stops below each score of s or more. With 50, 30, 30 and s = 30, place is 3.
    // If the last place already holds s or more, place stays kTablePlaces and nothing is entered;
    // otherwise the bottom entry is pushed off.
    if (place < kTablePlaces) {
        for (int k = kTablePlaces - 1; k > place; --k) table[k] = table[k - 1];
        table[place] = HighScoreEntry{gs.playerName, s};
    }

    for (int k = 0; k < kTablePlaces; ++k) {
        std::printf("%i: %s %i\n", k, table[k].name.c_str(), table[k].score);
    }
}

void beginNameEntry(GameState& gs)
{
    const size_t length = std::min<size_t>(std::strlen(gs.playerName.c_str()), kMaxTyped);
    std::memcpy(gs.nameBuffer, gs.playerName.data(), length);
    gs.nameBuffer[length] = '\0';
    gs.nameLength = static_cast<int32_t>(length);
    gs.screen = NameEntry;
}

void appendNameChar(GameState& gs, int32_t code)
{
    if (code < 32 || code > 127) return;
    const int32_t length = typedLength(gs);
    if (length >= kMaxTyped) return;
    gs.nameBuffer[length] = static_cast<char>(code);
    gs.nameBuffer[length + 1] = '\0';
    gs.nameLength = length + 1;
}

void removeNameChar(GameState& gs)
{
    const int32_t length = typedLength(gs);
    if (length == 0) return;
    gs.nameBuffer[length - 1] = '\0';
    gs.nameLength = length - 1;
}

void confirmName(GameState& gs, uint32_t nowTicks)
{
    gs.screen = Menu;
    // strnlen stops at kMaxTyped even without a terminator. The name is set first because
    // insertHighScore reads playerName.
    gs.playerName.assign(gs.nameBuffer, strnlen(gs.nameBuffer, kMaxTyped));
    insertHighScore(gs);
    newGame(gs);
    gs.lastTick = nowTicks;
}
