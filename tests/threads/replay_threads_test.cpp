// Replays share nothing: the score server replays on all its threads at
// once. Built alone under ThreadSanitizer too (scripts/tsan.sh).
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "game/daily.h"

namespace {

std::vector<DailyRecord> someRecords()
{
    std::vector<DailyRecord> records;
    for (const char* text : {"QD1 1 B4 R8 L5 R3 T3 T3 B2 T4 T4 T1", "QD1 365 R5 B7 R3 B2 T3 R6 T4 T4 B4 T6 B5 T4 T1",
                             "QD1 77 T2 T3 R3 B3 T2 B2 R5 T2 B2 R3 R5 R5 R5 B4 R2 B4 R6 B3 R1 R1 B7 R3 T5 T5 R2 T7 "
                             "B2 R7 T4 T5 T1"}) {
        DailyRecord record;
        std::string error;
        EXPECT_TRUE(parseDailyRecord(text, record, error)) << error;
        records.push_back(record);
    }
    // Lanes picked without looking: most end in a miss, some go on past the
    // end, which is an error the replay names.
    for (int32_t day = 1; day <= 60; ++day) {
        DailyRecord record{day, {}};
        for (int k = 0; k < 12; ++k) {
            record.shots.push_back(DailyShot{static_cast<ShotSide>((3 * k + day) % 4), (5 * k + day) % 8 + 1});
        }
        records.push_back(record);
    }
    return records;
}

void expectSame(const DailyReplay& got, const DailyReplay& want)
{
    EXPECT_EQ(got.ok, want.ok);
    EXPECT_EQ(got.error, want.error);
    EXPECT_EQ(got.score, want.score);
    EXPECT_EQ(got.shotPoints, want.shotPoints);
    EXPECT_EQ(got.ended, want.ended);
    EXPECT_EQ(got.board, want.board);
    EXPECT_TRUE(got.game.random == want.game.random);
}

TEST(ReplayThreadsTest, ReplaysOnManyThreadsEqualTheSequentialRun)
{
    const std::vector<DailyRecord> records = someRecords();
    std::vector<DailyReplay> sequential;
    for (const DailyRecord& r : records) sequential.push_back(replayDailyRecord(r));

    constexpr int kThreads = 4;
    std::vector<std::vector<DailyReplay>> results(kThreads, std::vector<DailyReplay>(records.size()));
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            // Each thread starts at another record, so that different days
            // are replayed at the same moment.
            for (size_t i = 0; i < records.size(); ++i) {
                const size_t k = (i + t * records.size() / kThreads) % records.size();
                results[t][k] = replayDailyRecord(records[k]);
            }
        });
    }
    for (std::thread& thread : threads) thread.join();

    for (int t = 0; t < kThreads; ++t) {
        for (size_t k = 0; k < records.size(); ++k) {
            SCOPED_TRACE("thread " + std::to_string(t) + ", " + dailyRecordText(records[k]));
            expectSame(results[t][k], sequential[k]);
        }
    }
}

}  // namespace
