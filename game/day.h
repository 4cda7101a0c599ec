#pragma once
// The daily board's calendar. A day is a UTC date, so every player has the
// same day at the same moment; its number counts whole days from
// 2026-12-01, which is day 1. Days before that are no daily days: every
// function here answers 0 or an empty text for them. Pure: the caller
// brings the time.
#include <cstdint>
#include <string>

constexpr int32_t kFirstDailyDay = 1;  // 2026-12-01
// 9999-12-31: the last date with a four-digit year.
constexpr int32_t kLastDailyDay = 2912109;

// The day number of "YYYY-MM-DD", or 0 when the text is not exactly such a
// date (2026-02-30, 2026-1-05, a sign, a space…) or falls outside days
// 1..kLastDailyDay.
int32_t dayOfDate(const std::string& text);

// Reads any real date "YYYY-MM-DD" into its day number on the same count,
// which is 0 or negative before 2026-12-01; false when the text is no such
// date. For a reader that must tell a date too early from no date at all.
bool readDate(const std::string& text, int64_t& day);

// "YYYY-MM-DD" of a day number, or "" outside 1..kLastDailyDay.
std::string dateOfDay(int32_t day);

// The day whose UTC date holds this Unix time (seconds), or 0 before
// 2026-12-01 00:00:00 UTC and after the last day.
int32_t dayOfUnixTime(int64_t seconds);

// The Unix time at which a day begins (00:00:00 UTC); for any day number,
// so that the day before day 1 can be reasoned about too.
int64_t unixTimeOfDay(int32_t day);

// How long until the next UTC midnight, to the second: "NEXT BOARD IN
// 3:24:07". The last second reads "0:00:01", and the moment of midnight
// itself "24:00:00" (that day's board is there; the next is a day away).
std::string nextBoardText(int64_t seconds);
