#pragma once
// The daily file's text: bytes in, values out, and values to text. No disk
// access; whoever writes the file does so as the save is written.
//
// One line per day, each standing alone, so that a damaged line costs only
// its own day:
//
//   QDAY1 17 5400 9 ended pending QD1 17 L4 T1 R8 #0a1b2c3d
//
// the version tag, the day number, the score, the shots, "ended" or
// "playing", where it stands with a score server ("pending", "posted",
// "closed" or "refused": game/posting.h), the
// game's record (game/daily.h) for the same day, and " #" with the
// FNV-1a hash (32 bits, 8 lowercase hex digits) of every byte before " #".
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/daily.h"
#include "game/daily_stats.h"
#include "game/posting.h"

struct DamagedDailyLine {
    int32_t line = 0;    // from 1
    int32_t day = 0;     // the day, when the line's start could still be read, else 0
    std::string reason;
};

struct DailyFile {
    std::vector<DailyDay> entries;        // in the file's order, one per day
    std::vector<DamagedDailyLine> damaged;  // lines skipped, and why
    bool cut = false;                       // the bounds below stopped the reading
};

constexpr size_t kMaxDailyFileBytes = 1 << 20;
constexpr size_t kMaxDailyFileLines = 100000;

// Reads every line it can: a damaged line (bad hash, unknown tag, a field
// out of range, a record that does not parse or is of another day) is
// skipped and listed, a second line for a day already read likewise (the
// first one wins: it is the day's ranked attempt). Blank lines are
// ignored. Bytes past kMaxDailyFileBytes and lines past kMaxDailyFileLines
// are not read, and `cut` says so; a line cut short by that bound is
// listed as damaged.
DailyFile readDailyFile(const std::string& bytes);

// One entry's line, without its newline.
std::string dailyLine(const DailyDay& entry);

// The whole file: one line per entry, by day, each ending in "\n". An
// entry for a day already given is left out, as the reader would, and so
// is one no reader could take (a day outside 1..kLastDailyDay, more than
// kMaxDailyShots shots, a shot off the board).
std::string dailyFileText(const std::vector<DailyDay>& entries);
