/*
 * Turns daily-file bytes into DailyDay entries and back. readDailyFile walks the lines within its
 * byte and line bounds. readLine checks each line's hash, fields and record, and a set of days
 * keeps only the first line for each day. dailyFileText drops entries the reader would refuse,
 * keeps one per day, sorts them by day and builds each line with dailyLine. dailyLine hashes its
 * body the same way readLine checks it.
 */
#include "persist/daily_format.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "game/day.h"

namespace {

const char kTag[] = "QDAY1";

// Each byte is XORed in and then multiplied, and unsigned arithmetic wraps the product to 32 bits.
uint32_t fnv1a(const std::string& text)
{
    uint32_t hash = 2166136261u;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 16777619u;
    }
    return hash;
}

std::string hex8(uint32_t value)
{
    char text[9];
    // Always eight lowercase digits with leading zeros, because readLine compares exactly eight
    // characters. An uppercase hash in the file therefore never matches.
    std::snprintf(text, sizeof text, "%08x", value);
    return text;
}

// A whole number 0..limit in decimal without a leading zero.
bool readNumber(const std::string& token, int64_t limit, int64_t& value)
{
    // Ten digits at most keeps value under 10^10, so it cannot overflow int64 before the limit
    // test. "0" passes, while "07" and "" fail.
    if (token.empty() || token.size() > 10 || (token[0] == '0' && token.size() > 1)) return false;
    value = 0;
    for (char c : token) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return value <= limit;
}

// The first `count` single-space separated fields, and the rest after them.
bool splitFields(const std::string& text, size_t count, std::vector<std::string>& fields, std::string& rest)
{
    fields.clear();
    size_t from = 0;
    // Fails when fewer than count spaces remain. A double space yields an empty field, which
    // readNumber refuses. With "QDAY1 17 " and count 2, rest is "".
    while (fields.size() < count) {
        const size_t space = text.find(' ', from);
        if (space == std::string::npos) return false;
        fields.push_back(text.substr(from, space - from));
        from = space + 1;
    }
    rest = text.substr(from);
    return true;
}

// The day of a line whose start still reads "QDAY1 <day> ", else 0: a line
// damaged further on still tells which day had its attempt.
int32_t dayOfDamagedLine(const std::string& line)
{
    std::vector<std::string> fields;
    std::string rest;
    // "QDAY1 17" without a trailing space gives 0, since the split needs the second space.
    if (!splitFields(line, 2, fields, rest) || fields[0] != kTag) return 0;
    int64_t day = 0;
    if (!readNumber(fields[1], kLastDailyDay, day) || day < kFirstDailyDay) return 0;
    return static_cast<int32_t>(day);
}

const char* const kPostingWords[] = {"pending", "posted", "closed", "refused"};

std::string postingWord(Posting posting)
{
    const int32_t at = static_cast<int32_t>(posting);
    // A posting outside the table is written as "pending".
    return at >= 0 && at < 4 ? kPostingWords[at] : kPostingWords[0];
}

bool readPosting(const std::string& word, Posting& posting)
{
    // The word's index becomes the Posting value, so the table's order must follow the enum's.
    for (int32_t i = 0; i < 4; ++i) {
        if (word == kPostingWords[i]) {
            posting = static_cast<Posting>(i);
            return true;
        }
    }
    return false;
}

// Reads one line's entry; the reason when it cannot.
bool readLine(const std::string& line, DailyDay& entry, std::string& reason)
{
    const size_t mark = line.rfind(" #");
    // rfind takes the last " #". Exactly ten characters from it means " #" plus eight hex digits
    // ending the line.
    if (mark == std::string::npos || line.size() - mark != 10) {
        reason = "no hash at the end";
        return false;
    }
    const std::string body = line.substr(0, mark);
    // The hash covers every byte before " #", and dailyLine computes it over the same span.
    if (line.compare(mark + 2, 8, hex8(fnv1a(body))) != 0) {
        reason = "the hash does not match";
        return false;
    }
    std::vector<std::string> fields;
    std::string record;
    // Six fields come first, and the remainder is the record handed to parseDailyRecord.
    if (!splitFields(body, 6, fields, record) || fields[0] != kTag) {
        reason = "not a " + std::string(kTag) + " line";
        return false;
    }
    int64_t day = 0, score = 0, shots = 0;
    if (!readNumber(fields[1], kLastDailyDay, day) || day < kFirstDailyDay) {
        reason = "bad day";
        return false;
    }
    // The INT32_MAX limit lets the score fit the int32_t it is cast to below.
    if (!readNumber(fields[2], INT32_MAX, score) || !readNumber(fields[3], kMaxDailyShots, shots)) {
        reason = "bad score or shots";
        return false;
    }
    Posting posting = Posting::Pending;
    if ((fields[4] != "ended" && fields[4] != "playing") || !readPosting(fields[5], posting)) {
        reason = "bad state words";
        return false;
    }
    DailyRecord parsed;
    std::string error;
    if (!parseDailyRecord(record, parsed, error)) {
        reason = "bad record: " + error;
        return false;
    }
    // The record carries its own day, which has to agree with the day field.
    if (parsed.day != day) {
        reason = "the record is of another day";
        return false;
    }
    entry.result = DailyResult{static_cast<int32_t>(day), static_cast<int32_t>(score), static_cast<int32_t>(shots),
                               fields[4] == "ended"};
    entry.posting = posting;
    entry.shots = std::move(parsed.shots);
    return true;
}

}  // namespace

DailyFile readDailyFile(const std::string& bytes)
{
    DailyFile file;
    // Bytes past the bound are never scanned, and cut records that they existed.
    const size_t size = std::min(bytes.size(), kMaxDailyFileBytes);
    file.cut = bytes.size() > kMaxDailyFileBytes;
    std::set<int32_t> days;
    size_t from = 0;
    int32_t number = 0;
    while (from < size) {
        // The check comes before the count, so at most kMaxDailyFileLines lines are taken. Blank
        // lines count too, and the next line sets cut.
        if (static_cast<size_t>(number) == kMaxDailyFileLines) {
            file.cut = true;
            break;
        }
        number += 1;
        const size_t end = bytes.find('\n', from);
        // A line is whole only if its newline falls inside the bound. An unterminated last line is
        // still read when nothing was cut.
        const bool whole = end != std::string::npos && end < size;
        const std::string line = bytes.substr(from, (whole ? end : size) - from);
        from = whole ? end + 1 : size;
        if (line.empty()) continue;

        DailyDay entry;
        std::string reason;
        if (!whole && file.cut) {
            reason = "cut short by the file's size limit";
        } else if (readLine(line, entry, reason)) {
            // The first line for a day wins, and any later one is listed as damaged with this
            // reason.
            if (days.insert(entry.result.day).second) {
                file.entries.push_back(std::move(entry));
                continue;
            }
            reason = "day " + std::to_string(entry.result.day) + " again: the first line of it is kept";
        }
        // number counts from 1, and blank lines are included.
        file.damaged.push_back(DamagedDailyLine{number, dayOfDamagedLine(line), reason});
    }
    return file;
}

std::string dailyLine(const DailyDay& entry)
{
    // Values the reader would refuse are brought into its range: a line
    // must never be written that costs its day on the next start.
    const DailyResult& r = entry.result;
    // A negative score is written as 0, and shots are held to 0..kMaxDailyShots, so readNumber
    // accepts both. For example, -5 becomes 0.
    const int32_t score = std::max(r.score, 0);
    const int32_t shots = std::min(std::max(r.shots, 0), static_cast<int32_t>(kMaxDailyShots));
    const std::string body = std::string(kTag) + " " + std::to_string(r.day) + " " + std::to_string(score) + " " +
                             std::to_string(shots) + (r.ended ? " ended" : " playing") +
                             " " + postingWord(entry.posting) + " " +
                             dailyRecordText(DailyRecord{r.day, entry.shots});
    return body + " #" + hex8(fnv1a(body));
}

std::string dailyFileText(const std::vector<DailyDay>& entries)
{
    std::vector<const DailyDay*> kept;
    std::set<int32_t> days;
    for (const DailyDay& entry : entries) {
        const int32_t day = entry.result.day;
        // These are the entries readLine or parseDailyRecord would reject: a day out of range, too
        // many shots, or a lane outside 1..8.
        if (day < kFirstDailyDay || day > kLastDailyDay || entry.shots.size() > kMaxDailyShots) continue;
        if (std::any_of(entry.shots.begin(), entry.shots.end(), [](const DailyShot& shot) {
                return shot.side < Top || shot.side > Left || shot.lane < 1 || shot.lane > 8;
            })) {
            continue;
        }
        // The first entry per day is kept, matching the reader's rule.
        if (days.insert(day).second) kept.push_back(&entry);
    }
    // Sorting by day gives the file day order whatever order the entries arrive in.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const DailyDay* a, const DailyDay* b) { return a->result.day < b->result.day; });
    std::string text;
    for (const DailyDay* entry : kept) text += dailyLine(*entry) + "\n";
    return text;
}
