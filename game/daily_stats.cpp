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
        if (r.day < kFirstDailyDay || !seen.insert(r.day).second) continue;
        stats.bestScore = std::max(stats.bestScore, r.score);
    }

    int32_t run = 0;
    int32_t previous = 0;
    for (int32_t day : days) {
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
    std::vector<std::optional<int32_t>> chart(static_cast<size_t>(std::max(count, 0)));
    const int64_t first = static_cast<int64_t>(today) - count + 1;
    for (const DailyResult& r : results) {
        if (r.day < kFirstDailyDay || r.day < first || r.day > today) continue;
        std::optional<int32_t>& slot = chart[static_cast<size_t>(r.day - first)];
        if (!slot) slot = r.score;
    }
    return chart;
}

std::string groupedNumber(int32_t value)
{
    const bool negative = value < 0;
    std::string digits = std::to_string(negative ? -static_cast<int64_t>(value) : static_cast<int64_t>(value));
    std::string text;
    for (size_t k = 0; k < digits.size(); ++k) {
        if (k > 0 && (digits.size() - k) % 3 == 0) text += ',';
        text += digits[k];
    }
    return negative ? "-" + text : text;
}

std::string shotMark(int32_t points)
{
    if (points <= 0) return "\u2B1C";
    if (points <= 300) return "\U0001F7E8";
    if (points <= 900) return "\U0001F536";
    if (points <= 1900) return "\U0001F534";
    return "\U0001F31F";
}

std::string shareLine(int32_t day, int32_t score, const std::vector<int32_t>& shotPoints)
{
    const size_t shots = shotPoints.size();
    std::string line = "Quarv daily " + dateOfDay(day) + " (#" + std::to_string(day) + "): " + groupedNumber(score) +
                       " in " + std::to_string(shots) + (shots == 1 ? " shot" : " shots");
    if (shots > 0) line += ' ';
    for (int32_t points : shotPoints) line += shotMark(points);
    return line;
}
