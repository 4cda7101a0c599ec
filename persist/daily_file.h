#pragma once
// "daily.txt" beside the save: every ranked daily game, its result and its
// lanes (persist/daily_format.h's text), written the save's safe way
// (writeFileSafely: a temporary, flushed, renamed, under the save's lock).
#include <string>

// saveDirectory() + "daily.txt".
std::string dailyFilePath();

// Reads the file into dailyPlay.days (game/daily_play.h). Missing: no days
// yet. Damaged: the days that read are kept, the file's bytes are first
// copied to "daily.txt.damaged", and stderr says so; when that copy cannot
// be made, or the file cannot be read at all, nothing is written over it
// this run (the daily games are still played, not kept).
void loadDailyFile();

// Writes the days when they changed since the last write. True when the
// file holds them (or nothing needed writing).
bool writeDailyFileIfChanged();
