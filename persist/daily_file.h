#pragma once
// "daily.txt" beside the save: every ranked daily game, its result and its
// lanes (persist/daily_format.h's text), written the save's safe way
// (writeFileSafely: a temporary, flushed, renamed, under the save's lock).
#include <string>
#include <vector>

#include "game/daily_stats.h"

// saveDirectory() + "daily.txt".
std::string dailyFilePath();

// Reads the file's days. Missing: no days
// yet. Damaged: the days that read are kept, the file's bytes are first
// copied to "daily.txt.damaged", and stderr says so; when that copy cannot
// be made, or the file cannot be read at all, nothing is written over it
// this run (the daily games are still played, not kept).
std::vector<DailyDay> loadDailyFile();

// Writes the days. True when the file holds them; false when it could not
// be written, or must not be this run (then the caller tries again at the
// next change).
bool writeDailyFile(const std::vector<DailyDay>& days);
