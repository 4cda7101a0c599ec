// The daily file's text: what survives damage, and the round trip.
#include <gtest/gtest.h>

#include <string>

#include "persist/daily_format.h"

namespace {

// The shots come from parsing a "QD1 <day><lanes>" record, so lanes must begin with a space unless
// empty, and the result's shot count is taken from what was parsed. For example, entry(15, 4200,
// true, Posted, " T1 R8 B4") parses "QD1 15 T1 R8 B4" into 3 shots, giving result {15, 4200, 3,
// true}.
DailyDay entry(int32_t day, int32_t score, bool ended, Posting posting, const std::string& lanes)
{
    DailyRecord record;
    std::string error;
    EXPECT_TRUE(parseDailyRecord("QD1 " + std::to_string(day) + lanes, record, error)) << error;
    DailyDay e;
    e.result = DailyResult{day, score, static_cast<int32_t>(record.shots.size()), ended};
    e.posting = posting;
    e.shots = record.shots;
    return e;
}

// Days 15 to 19, one line each, covering the posting states Posted, Pending, Closed and Refused.
// Day 16 has no shots and has not ended.
const std::vector<DailyDay> kEntries = {
    entry(15, 4200, true, Posting::Posted, " T1 R8 B4"),
    entry(16, 0, false, Posting::Pending, ""),
    entry(17, 5400, true, Posting::Pending, " R7 L6 B7 T8 B5 T3 T1"),
    entry(18, 300, true, Posting::Closed, " L1"),
    entry(19, 0, true, Posting::Refused, " B2"),
};

// Adds the newline each line carries inside a file.
std::string line(int k) { return dailyLine(kEntries[k]) + "\n"; }

// Keeps the order the reader returned, so the cases check which days survived and their order.
std::vector<int32_t> daysOf(const DailyFile& file)
{
    std::vector<int32_t> days;
    for (const DailyDay& e : file.entries) days.push_back(e.result.day);
    return days;
}

TEST(DailyFormatTest, LinesReadAsTheyWereWritten)
{
    // Each prefix stops just before the hash: "QDAY1", day, score, shot count, state word and
    // posting word, then the record.
    EXPECT_EQ(dailyLine(kEntries[2]).substr(0, 58),
              "QDAY1 17 5400 7 ended pending QD1 17 R7 L6 B7 T8 B5 T3 T1 ");
    EXPECT_EQ(dailyLine(kEntries[1]).substr(0, 33), "QDAY1 16 0 0 playing pending QD1 ");

    EXPECT_EQ(dailyLine(kEntries[3]).substr(0, 32), "QDAY1 18 300 1 ended closed QD1 ");
    EXPECT_EQ(dailyLine(kEntries[4]).substr(0, 31), "QDAY1 19 0 1 ended refused QD1 ");

    const std::string text = dailyFileText({kEntries[2], kEntries[4], kEntries[0], kEntries[3], kEntries[1]});
    EXPECT_EQ(text, line(0) + line(1) + line(2) + line(3) + line(4));  // by day
    const DailyFile file = readDailyFile(text);
    EXPECT_TRUE(file.damaged.empty());
    EXPECT_FALSE(file.cut);
    ASSERT_EQ(file.entries.size(), kEntries.size());
    for (size_t k = 0; k < kEntries.size(); ++k) {
        const DailyDay& got = file.entries[k];
        const DailyDay& want = kEntries[k];
        EXPECT_EQ(got.result.day, want.result.day);
        EXPECT_EQ(got.result.score, want.result.score);
        EXPECT_EQ(got.result.shots, want.result.shots);
        EXPECT_EQ(got.result.ended, want.result.ended);
        EXPECT_EQ(got.posting, want.posting);
        EXPECT_EQ(dailyRecordText({got.result.day, got.shots}), dailyRecordText({want.result.day, want.shots}));
    }
    // Writing out what was read gives the same text back, byte for byte.
    EXPECT_EQ(dailyFileText(file.entries), text);
}

TEST(DailyFormatTest, DamageCostsOnlyTheDamagedLines)
{
    std::string flipped = line(1);
    // The ternary makes sure the byte differs whatever it held. Here index 20 is the space after
    // "playing", which becomes 'p'.
    flipped[20] = flipped[20] == 'p' ? 'q' : 'p';  // one byte changed in day 16's line
    // The first 40 bytes of day 17's line: its end, hash and newline are lost.
    const std::string cut = line(2).substr(0, 40);
    const std::string wrongHash = "QDAY1 18 0 0 playing pending QD1 18 #00000000\n";
    const char bytes[] = "\x8f\x00\x13QDAY1 \xff\xfe garbage";
    // Subtracting 1 drops only the string's terminator; the embedded zero byte stays in the text.
    const std::string random = std::string(bytes, sizeof bytes - 1) + "\n";

    const struct {
        const char* name;
        std::string text;
        std::vector<int32_t> days;
        std::vector<int32_t> damagedLines;
        std::vector<int32_t> damagedDays;
    } cases[] = {
        {"a changed byte", line(0) + flipped + line(2), {15, 17}, {2}, {16}},
        {"cut at the end", line(0) + line(1) + cut, {15, 16}, {3}, {17}},
        {"random bytes", random + line(0) + random + line(2), {15, 17}, {1, 3}, {0, 0}},
        {"the same day twice: the first wins", line(2) + line(0) + line(2), {17, 15}, {3}, {17}},
        {"blank lines and no final newline", "\n" + line(0) + "\n\n" + dailyLine(kEntries[1]), {15, 16}, {}, {}},
        {"an unknown tag", "QDAY2 17 0 0 playing pending QD1 17 #00000000\n" + line(0), {15}, {1}, {0}},
        {"a wrong hash", wrongHash + line(1), {16}, {1}, {18}},
        {"a CR at the end", line(0).substr(0, line(0).size() - 1) + "\r\n" + line(1), {16}, {1}, {15}},
        {"nothing", "", {}, {}, {}},
    };
    for (const auto& c : cases) {
        const DailyFile file = readDailyFile(c.text);
        EXPECT_EQ(daysOf(file), c.days) << c.name;
        std::vector<int32_t> lines, days;
        for (const DamagedDailyLine& d : file.damaged) {
            lines.push_back(d.line);
            days.push_back(d.day);
            // Every damaged line must carry a reason.
            EXPECT_FALSE(d.reason.empty());
        }
        EXPECT_EQ(lines, c.damagedLines) << c.name;
        EXPECT_EQ(days, c.damagedDays) << c.name;
    }
}

TEST(DailyFormatTest, ALineWithAGoodHashIsStillChecked)
{
    // Lines made by hand with the hash the writer would give, each wrong in
    // one field: the hash alone does not make a line good.
    const std::string good = dailyLine(kEntries[0]);
    const std::string goodBody = good.substr(0, good.rfind(" #"));
    const struct { const char* from; const char* to; } faults[] = {
        {"QD1 15", "QD1 16"},     // the record of another day
        {" T1 ", " T9 "},          // a lane off the board
        {"ended", "over"},         // a state word unknown
        {"posted", "sent"},
        {" 4200 ", " -4200 "},     // a score with a sign
        {" 4200 ", " 04200 "},
        {" 3 ended", " 201 ended"},  // more shots than a record may hold
    };
    // The writer's hash of any body: a line written for the same body.
    for (const auto& f : faults) {
        std::string body = goodBody;
        // Only the first occurrence is replaced, and each from-text appears once in day 15's body.
        body.replace(body.find(f.from), std::string(f.from).size(), f.to);
        // FNV-1a, as the file format defines it.
        uint32_t hash = 2166136261u;
        // Arithmetic on uint32_t wraps modulo 2^32, as the hash needs.
        for (unsigned char c : body) hash = (hash ^ c) * 16777619u;
        char hex[9];
        // %08x gives eight lowercase, zero-padded hex digits; hex has room for them and the
        // terminator.
        std::snprintf(hex, sizeof hex, "%08x", hash);
        // A good day-16 line follows each faulty one, so a rejected line must not stop the reading
        // of the next.
        const DailyFile file = readDailyFile(body + " #" + hex + "\n" + line(1));
        EXPECT_EQ(daysOf(file), std::vector<int32_t>{16}) << f.to;
        ASSERT_EQ(file.damaged.size(), 1u) << f.to;
        // The damaged day stays 15 even when the record is changed to day 16, so it is read from
        // the line's leading field.
        EXPECT_EQ(file.damaged[0].day, 15) << f.to;
    }
    // And the check of the hash itself agrees with the writer.
    uint32_t hash = 2166136261u;
    for (unsigned char c : goodBody) hash = (hash ^ c) * 16777619u;
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08x", hash);
    EXPECT_EQ(good, goodBody + " #" + hex);
}

TEST(DailyFormatTest, TheReadingIsBounded)
{
    // Past 1 MiB nothing is read; the line the bound cuts is damaged.
    std::string big;
    int32_t day = 1;
    while (big.size() < kMaxDailyFileBytes + 100) big += dailyLine(entry(day++, 0, false, Posting::Pending, " T1")) + "\n";
    const DailyFile file = readDailyFile(big);
    EXPECT_TRUE(file.cut);
    ASSERT_FALSE(file.entries.empty());
    size_t readBytes = 0;
    for (const DailyDay& e : file.entries) readBytes += dailyLine(e).size() + 1;
    // The lines kept fit within the limit, each counted with its newline.
    EXPECT_LE(readBytes, kMaxDailyFileBytes);
    ASSERT_EQ(file.damaged.size(), 1u);
    // The damaged line is the one right after the last entry kept: the line the bound cut.
    EXPECT_EQ(file.damaged[0].line, static_cast<int32_t>(file.entries.size()) + 1);

    // Past 100,000 lines nothing more is read, blank ones included.
    const DailyFile blank = readDailyFile(std::string(kMaxDailyFileLines, '\n') + line(0));
    EXPECT_TRUE(blank.cut);
    EXPECT_TRUE(blank.entries.empty());
}

TEST(DailyFormatTest, TheWriterLeavesOutWhatNoReaderWouldTake)
{
    DailyDay before = entry(15, 4200, true, Posting::Posted, " T1");
    // The entry is parsed as day 15, then its day is set to 0.
    before.result.day = 0;
    DailyDay tooMany = entry(16, 0, false, Posting::Pending, "");
    // One shot more than a record may hold.
    tooMany.shots.assign(kMaxDailyShots + 1, DailyShot{Top, 1});
    DailyDay negative = entry(17, 0, false, Posting::Pending, "");
    negative.result.score = -300;
    DailyDay offBoard = entry(18, 0, false, Posting::Pending, " T1");
    offBoard.shots[0].lane = 9;
    const std::string text = dailyFileText({before, tooMany, negative, offBoard, kEntries[0]});
    const DailyFile file = readDailyFile(text);
    EXPECT_TRUE(file.damaged.empty());
    EXPECT_EQ(daysOf(file), (std::vector<int32_t>{15, 17}));
    // Days 15 (from kEntries[0]) and 17 are read back: the writer drops days 0, 16 and 18, and
    // keeps day 17 with its negative score written as 0. None of this leaves damage for the
    // reader.
    EXPECT_EQ(file.entries[1].result.score, 0);
}

}  // namespace
