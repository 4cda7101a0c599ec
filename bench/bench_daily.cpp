// Verifying a daily record, as a score server does thousands of times.
// Compare within one run: replaying a long record against dealing the
// day's board alone, which every replay starts with.
#include <benchmark/benchmark.h>

#include <string>

#include "game/daily.h"
#include "game/state.h"

namespace {

// The longest game found on the first 40 days (27 shots: 26 that score,
// then the miss that ends it). No HARD game can pass 33 shots.
const char kLongRecord[] =
    "QD1 40 R4 L5 T4 R5 T3 L5 R5 T7 R5 T5 T7 T7 B2 L2 R8 L3 L7 T1 B5 R2 R3 B1 B3 B3 B1 T7 T2";

void BM_ReplayLongRecord(benchmark::State& state)
{
    resetGameState();
    const std::string record = kLongRecord;
    for (auto _ : state) {
        const DailyReplay replay = replayDaily(record);
        benchmark::DoNotOptimize(replay.score);
    }
    const DailyReplay check = replayDaily(record);
    if (!check.ok || check.shots != 27 || !check.ended) state.SkipWithError("the record no longer plays as pinned");
    state.SetItemsProcessed(state.iterations());  // records
    state.SetLabel("27 shots, per record");
}
BENCHMARK(BM_ReplayLongRecord);

// Baseline: the day's deal alone.
void BM_DealDailyBoard(benchmark::State& state)
{
    resetGameState();
    for (auto _ : state) {
        newDailyGame(40);
        benchmark::DoNotOptimize(gameState.board[4][4].color);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DealDailyBoard);

}  // namespace
