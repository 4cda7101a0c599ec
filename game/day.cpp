/*
 * Converts between UTC calendar dates, Unix seconds and daily day numbers, all on one count: a day
 * number is the Unix day less kDayZero. readDate checks the exact text form and the month's real
 * length before daysFromCivil counts the days, and dateOfDay goes the other way through
 * civilFromDays. inRange is the gate to days 1..kLastDailyDay and turns anything else into 0,
 * which dateOfDay then answers with "".
 */
#include "game/day.h"

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date (Howard Hinnant's
// days_from_civil), valid far beyond any year a daily day can have.
int64_t daysFromCivil(int64_t year, int64_t month, int64_t day)
{
    // Counting years from March puts the leap day last, so the month offsets below need no leap
    // test.
    year -= month <= 2 ? 1 : 0;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    // March is month 0 of the shifted year: month 3, day 1 gives (153 * 0 + 2) / 5 + 1 - 1 = 0.
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

void civilFromDays(int64_t days, int64_t& year, int64_t& month, int64_t& day)
{
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t dayOfEra = days - era * 146097;
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t shifted = (5 * dayOfYear + 2) / 153;
    day = dayOfYear - (153 * shifted + 2) / 5 + 1;
    month = shifted < 10 ? shifted + 3 : shifted - 9;
    year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
}

// Unix day of 2026-12-01 less one: day numbers are Unix days less this.
constexpr int64_t kDayZero = 20787;
constexpr int64_t kSecondsPerDay = 86400;

// Rounds towards minus infinity, unlike plain division: floorDiv(-1, 86400) is -1, so the last
// second before 1970 falls on the day before.
int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0 && (a < 0) != (b < 0)) ? 1 : 0); }

bool isLeap(int64_t year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int64_t daysInMonth(int64_t year, int64_t month)
{
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeap(year) ? 29 : kDays[month - 1];
}

bool digitsAt(const std::string& text, size_t from, size_t count, int64_t& value)
{
    value = 0;
    // The caller keeps from + count within the text; readDate's size check of 10 covers all three
    // of its reads.
    for (size_t k = from; k < from + count; ++k) {
        if (text[k] < '0' || text[k] > '9') return false;
        value = value * 10 + (text[k] - '0');
    }
    return true;
}

int32_t inRange(int64_t day) { return day >= kFirstDailyDay && day <= kLastDailyDay ? static_cast<int32_t>(day) : 0; }

}  // namespace

bool readDate(const std::string& text, int64_t& number)
{
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    int64_t year, month, day;
    if (!digitsAt(text, 0, 4, year) || !digitsAt(text, 5, 2, month) || !digitsAt(text, 8, 2, day)) return false;
    // Any four-digit year passes here; dayOfDate's inRange is what rejects days outside the daily
    // span.
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) return false;
    number = daysFromCivil(year, month, day) - kDayZero;
    return true;
}

int32_t dayOfDate(const std::string& text)
{
    int64_t number = 0;
    return readDate(text, number) ? inRange(number) : 0;
}

std::string dateOfDay(int32_t day)
{
    if (inRange(day) == 0) return "";
    int64_t y, m, d;
    civilFromDays(day + kDayZero, y, m, d);
    // Days 1..kLastDailyDay keep the year within 2026..9999, so four digits are always enough.
    char text[11] = {
        static_cast<char>('0' + y / 1000), static_cast<char>('0' + y / 100 % 10),
        static_cast<char>('0' + y / 10 % 10), static_cast<char>('0' + y % 10), '-',
        static_cast<char>('0' + m / 10), static_cast<char>('0' + m % 10), '-',
        static_cast<char>('0' + d / 10), static_cast<char>('0' + d % 10), '\0'};
    return text;
}

int32_t dayOfUnixTime(int64_t seconds) { return inRange(floorDiv(seconds, kSecondsPerDay) - kDayZero); }

// No range check here: day 0 gives the start of the day before day 1, (0 + 20787) * 86400.
int64_t unixTimeOfDay(int32_t day) { return (static_cast<int64_t>(day) + kDayZero) * kSecondsPerDay; }

std::string nextBoardText(int64_t seconds)
{
    // 1 .. 86400: at midnight itself the next board is a whole day away.
    const int64_t left = kSecondsPerDay - (seconds - floorDiv(seconds, kSecondsPerDay) * kSecondsPerDay);
    // Pads minutes and seconds to two digits; the hours are not padded, so a whole day left reads
    // 24:00:00.
    const auto two = [](int64_t n) { return std::string(1, static_cast<char>('0' + n / 10)) + static_cast<char>('0' + n % 10); };
    return "NEXT BOARD IN " + std::to_string(left / 3600) + ":" + two(left / 60 % 60) + ":" + two(left % 60);
}
