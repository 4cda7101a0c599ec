#pragma once
// The day book: one type per day played (its result, where it stands with a
// score server, its lanes: what the daily file keeps of it), and what the
// daily page shows of the days: streaks, the chart and the line to share.
// Pure: the caller brings the days and today's number.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/daily.h"
#include "game/posting.h"

// A day's ranked result: the first daily game started on that day, as it
// stands (a game still in progress counts as played).
struct DailyResult {
    int32_t day = 0;
    int32_t score = 0;
    int32_t shots = 0;
    bool ended = false;
};

// One day's ranked game: its result as it stands, where it stands with a
// score server, and its lanes. The daily file holds one line of each.
struct DailyDay {
    DailyResult result;  // result.day is its day
    Posting posting = Posting::Pending;
    std::vector<DailyShot> shots;
};

struct DailyStats {
    int32_t currentStreak = 0;  // days in a row with a result, ending today or yesterday
    int32_t bestStreak = 0;
    int32_t daysPlayed = 0;
    int32_t bestScore = 0;
};

// Results may come in any order; a day listed twice counts once (the first
// listed). Days after `today` (a clock set back) count for days played,
// the best score and the best streak, never for the current streak.
DailyStats dailyStats(const std::vector<DailyResult>& results, int32_t today);

// The scores of the `count` days ending with today, oldest first; a day
// without a result, or before day 1, is empty: a gap in the chart.
std::vector<std::optional<int32_t>> recentScores(const std::vector<DailyResult>& results, int32_t today,
                                                 int32_t count = 30);

// 5400 -> "5,400".
std::string groupedNumber(int32_t value);

// The mark of one shot in the share line. Colour and shape both grow with
// the points, so the strip reads without colour too:
//   0 (a miss)   ⬜ white square
//   100..300     🟨 yellow square
//   400..900     🔶 orange diamond
//   1000..1900   🔴 red circle
//   2000 and up  🌟 star
std::string shotMark(int32_t points);

// The streak as it stood on `day`: days in a row with a result, ending that
// day (or the day before, when it has none). Later days do not count, so an
// earlier day's line says what it said then.
int32_t streakOn(const std::vector<DailyDay>& days, int32_t day);

// At most this many marks on one line of the share text, so a long game
// stays readable in a chat.
constexpr size_t kShareMarksPerLine = 10;

// The text to share, lines joined by "\n" and no newline at the end:
//   Quarv daily 2026-12-17 (#17): 5,400 in 9 shots \u00B7 streak 5
//   one mark per shot, at most kShareMarksPerLine a line (no line for 0 shots)
//   the link, when there is one
// The streak shows from 2 days on.
std::string shareLine(int32_t day, int32_t score, const std::vector<int32_t>& shotPoints, int32_t streak,
                      const std::string& link);

// The longest link a share line carries.
constexpr size_t kShareLinkMaxBytes = 300;
// An http:// or https:// address with a host after the scheme, of
// printable ASCII without spaces, at most kShareLinkMaxBytes long.
bool isShareLink(const std::string& url);
// The link a page served over https shares: its origin and path, without
// any query, fragment or user name. "" for any other page, or when what is
// left is no share link.
std::string shareLinkFromPageUrl(const std::string& url);
// The link the share text ends with: a page that a score server serves
// (it carries the server's mark) over https shares its own address
// (shareLinkFromPageUrl of `pageUrl`); failing that, settings.txt's
// share_url (`shareUrlSetting`, "" when none or not a share link);
// failing that, none. The desktop has no page: "" and false.
std::string chosenShareLink(const std::string& pageUrl, bool servedByScoreServer,
                            const std::string& shareUrlSetting);
