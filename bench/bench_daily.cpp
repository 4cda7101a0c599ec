// Verifying a daily record, as a score server does thousands of times.
// Compare within one run: replaying a long record against dealing the
// day's board alone, which every replay starts with.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "game/daily.h"
#include "game/game.h"

namespace {

// The longest game found (31 shots: 30 that score, then the miss that
// ends it): bench/longest_daily over days 1 to 150 with a beam of 400,
// then a beam of 3000 on the twelve days that reached 28 shots. No HARD
// game can pass 33 shots, and none of 32 or 33 was found.
const char kLongRecord[] =
    "QD1 77 T2 T3 R3 B3 T2 B2 R5 T2 B2 R3 R5 R5 R5 B4 R2 B4 R6 B3 R1 R1 B7 R3 T5 T5 R2 T7 B2 R7 T4 T5 T1";
constexpr int32_t kLongShots = 31;

void BM_ReplayLongRecord(benchmark::State& state)
{
    const std::string record = kLongRecord;
    for (auto _ : state) {
        const DailyReplay replay = replayDaily(record);
        benchmark::DoNotOptimize(replay.score);
    }
    const DailyReplay check = replayDaily(record);
    if (!check.ok || check.shots != kLongShots || !check.ended) state.SkipWithError("the record no longer plays as pinned");
    state.SetItemsProcessed(state.iterations());  // records
    state.SetLabel("31 shots, per record");
}
BENCHMARK(BM_ReplayLongRecord);

// Baseline: the day's deal alone.
void BM_DealDailyBoard(benchmark::State& state)
{
    Game game;
    for (auto _ : state) {
        newDailyGame(game, 77);
        benchmark::DoNotOptimize(game.board[4][4].color);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DealDailyBoard);

}  // namespace
