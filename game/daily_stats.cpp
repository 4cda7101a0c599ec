/*
 * Derives a player's daily figures from a list of day results: days played, best score, best and
 * current streak, and a chart of recent scores. It also builds the share text, with one mark per
 * shot grouped into lines, and picks a share link: a served page's own address stripped of query,
 * fragment and user details, else a configured one.
 */
#include "game/daily_stats.h"

#include <algorithm>
#include <set>

#include "game/day.h"

namespace {

std::set<int32_t> playedDays(const std::vector<DailyResult>& results)
{
    std::set<int32_t> days;
    for (const DailyResult& r : results) {
        if (r.day >= kFirstDailyDay) days.insert(r.day);
    }
    return days;
}

}  // namespace

DailyStats dailyStats(const std::vector<DailyResult>& results, int32_t today)
{
    DailyStats stats;
    const std::set<int32_t> days = playedDays(results);
    stats.daysPlayed = static_cast<int32_t>(days.size());
    std::set<int32_t> seen;
    for (const DailyResult& r : results) {
        // Only the first result of each day counts toward the best score; later duplicates are
        // skipped.
        if (r.day < kFirstDailyDay || !seen.insert(r.day).second) continue;
        stats.bestScore = std::max(stats.bestScore, r.score);
    }

    int32_t run = 0;
    int32_t previous = 0;
    for (int32_t day : days) {
        // Days come sorted from the set: days 3, 4, 5 and 9 give runs 1, 2, 3 and 1, so the best
        // streak is 3.
        run = (previous != 0 && day == previous + 1) ? run + 1 : 1;
        previous = day;
        stats.bestStreak = std::max(stats.bestStreak, run);
    }

    // Today not played yet leaves yesterday's streak standing.
    int32_t from = days.count(today) ? today : today - 1;
    while (days.count(from)) {
        stats.currentStreak += 1;
        from -= 1;
    }
    return stats;
}

std::vector<std::optional<int32_t>> recentScores(const std::vector<DailyResult>& results, int32_t today,
                                                 int32_t count)
{
    // A negative count gives an empty chart; the int64_t start keeps today - count + 1 from
    // overflowing.
    std::vector<std::optional<int32_t>> chart(static_cast<size_t>(std::max(count, 0)));
    const int64_t first = static_cast<int64_t>(today) - count + 1;
    for (const DailyResult& r : results) {
        if (r.day < kFirstDailyDay || r.day < first || r.day > today) continue;
        // With today 10 and count 3, first is 8 and slots 0 to 2 hold days 8 to 10; a day's first
        // result fills its slot.
        std::optional<int32_t>& slot = chart[static_cast<size_t>(r.day - first)];
        if (!slot) slot = r.score;
    }
    return chart;
}

std::string groupedNumber(int32_t value)
{
    const bool negative = value < 0;
    // Negating in int64_t keeps the lowest int32_t value from overflowing.
    std::string digits = std::to_string(negative ? -static_cast<int64_t>(value) : static_cast<int64_t>(value));
    std::string text;
    for (size_t k = 0; k < digits.size(); ++k) {
        // A comma goes where a multiple of three digits remains: 1234567 gets commas before
        // indices 1 and 4, giving "1,234,567".
        if (k > 0 && (digits.size() - k) % 3 == 0) text += ',';
        text += digits[k];
    }
    return negative ? "-" + text : text;
}

std::string shotMark(int32_t points)
{
    // The bounds are inclusive: 300 points takes the second mark, 301 the third.
    if (points <= 0) return "\u2B1C";
    if (points <= 300) return "\U0001F7E8";
    if (points <= 900) return "\U0001F536";
    if (points <= 1900) return "\U0001F534";
    return "\U0001F31F";
}

int32_t streakOn(const std::vector<DailyDay>& days, int32_t day)
{
    std::vector<DailyResult> results;
    results.reserve(days.size());
    for (const DailyDay& d : days) results.push_back(d.result);
    // The streak is counted as of the given day, not the clock's today.
    return dailyStats(results, day).currentStreak;
}

std::string shareLine(int32_t day, int32_t score, const std::vector<int32_t>& shotPoints, int32_t streak,
                      const std::string& link)
{
    const size_t shots = shotPoints.size();
    std::string text = "Quarv daily " + dateOfDay(day) + " (#" + std::to_string(day) + "): " + groupedNumber(score) +
                       " in " + groupedNumber(static_cast<int32_t>(shots)) + (shots == 1 ? " shot" : " shots");
    // A streak of one day is no news.
    if (streak >= 2) text += " \u00B7 streak " + groupedNumber(streak);
    for (size_t k = 0; k < shots; ++k) {
        // A newline comes before each group of kShareMarksPerLine marks, the first group included.
        if (k % kShareMarksPerLine == 0) text += '\n';
        text += shotMark(shotPoints[k]);
    }
    if (!link.empty()) text += "\n" + link;
    return text;
}

bool isShareLink(const std::string& url)
{
    if (url.size() > kShareLinkMaxBytes) return false;
    size_t scheme = 0;
    if (url.compare(0, 7, "http://") == 0) scheme = 7;
    else if (url.compare(0, 8, "https://") == 0) scheme = 8;
    else return false;
    if (url.size() == scheme || url[scheme] == '/') return false;  // no host
    // Any space, control byte or byte outside ASCII fails the link.
    return std::all_of(url.begin(), url.end(), [](char c) { return c > ' ' && c < 0x7F; });
}

std::string shareLinkFromPageUrl(const std::string& url)
{
    const std::string scheme = "https://";
    if (url.compare(0, scheme.size(), scheme) != 0) return "";
    std::string link = url.substr(0, url.find_first_of("?#"));
    // The origin has no user name or password, even where the address has one.
    const size_t pathStart = std::min(link.find('/', scheme.size()), link.size());
    const size_t at = link.rfind('@', pathStart);
    if (at != std::string::npos && at >= scheme.size()) link.erase(scheme.size(), at + 1 - scheme.size());
    return isShareLink(link) ? link : "";
}

std::string chosenShareLink(const std::string& pageUrl, bool servedByScoreServer, const std::string& shareUrlSetting)
{
    // The page a server serves is the board everyone who follows it plays.
    const std::string page = servedByScoreServer ? shareLinkFromPageUrl(pageUrl) : "";
    // A link from the served page wins over the setting; with neither valid the result is empty.
    if (!page.empty()) return page;
    return isShareLink(shareUrlSetting) ? shareUrlSetting : "";
}
