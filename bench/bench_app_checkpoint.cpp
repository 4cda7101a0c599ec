// What a checkpoint costs the frame thread, against what writing the save
// on the spot (the text, the temporary, fsync, the rename) would cost it and
// against building the save text alone. Compare within one run; the frame
// is 17 ms and a checkpoint may take 1 ms of it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/checkpoint.h"
#include "midend/save_points.h"
#include "game/board.h"
#include "game/events.h"
#include "midend/daily_play.h"
#include "midend/interface.h"
#include "midend/midend.h"
#include "game/state.h"
#include "persist/save.h"
#include "persist/save_format.h"

namespace {

// Wall-clock times of single calls, for the tail that a mean hides.
struct Tail {
    std::vector<double> micros;
    void add(std::chrono::steady_clock::time_point start)
    {
        const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
        micros.push_back(took.count());
    }
    void report(benchmark::State& state)
    {
        if (micros.empty()) return;
        std::sort(micros.begin(), micros.end());
        auto at = [this](double share) { return micros[static_cast<size_t>(share * (micros.size() - 1))]; };
        state.counters["p50_us"] = at(0.5);
        state.counters["p99_us"] = at(0.99);
        state.counters["p999_us"] = at(0.999);
        state.counters["worst_us"] = micros.back();
    }
};

std::string scratchDirectory()
{
    char pattern[] = "/tmp/quarv-bench-XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    return std::string(pattern) + "/";
}

// A normal game at rest on a fresh midend (on the heap: its particle pool is
// too big for the stack frame).
std::unique_ptr<Midend> gameAtRest()
{
    auto owned = std::make_unique<Midend>();
    Midend& m = *owned;
    m.game.random.reseed(5);
    m.game.mode = Normal;
    m.game.screen = Playing;
    newGame(m.game);
    m.game.playerName = "Bench";
    for (auto& table : m.game.highScores) {
        for (HighScoreEntry& place : table) place = {"Bench", 100};
    }
    return owned;
}

// Each iteration is a frame after a resolved shot whose score differs, so
// every checkpoint has new text to hand over, while the writer is still busy
// with the one before: the frame thread's worst case.
void BM_CheckpointOnFrameThread(benchmark::State& state)
{
    const std::string dir = scratchDirectory();
    setSaveDirectory(dir);
    const std::unique_ptr<Midend> owned = gameAtRest();
    Midend& m = *owned;
    startCheckpoints(m);
    Tail tail;
    for (auto _ : state) {
        m.game.score += 10;
        m.events.shotsResolved = 1;
        const auto start = std::chrono::steady_clock::now();
        if (savePointReached(m)) saveCheckpoint(m);
        checkpointAfterFrame();
        tail.add(start);
        m.events = GameEvents{};
    }
    finishCheckpoints();
    tail.report(state);
    setSaveDirectory("");
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_CheckpointOnFrameThread)->Unit(benchmark::kMicrosecond);

// The baseline: the same save written where it is taken.
void BM_SaveOnTheSpot(benchmark::State& state)
{
    const std::string dir = scratchDirectory();
    setSaveDirectory(dir);
    const std::unique_ptr<Midend> owned = gameAtRest();
    Midend& m = *owned;
    Tail tail;
    for (auto _ : state) {
        m.game.score += 10;
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(writeSaveFile(writeSaveText(m.game, regularRules(m))));
        tail.add(start);
    }
    tail.report(state);
    setSaveDirectory("");
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SaveOnTheSpot)->Unit(benchmark::kMicrosecond);

// The floor: only building the text, which any checkpoint must do. Its tail
// shows what the machine's own scheduling adds to every measurement.
void BM_BuildSaveTextOnly(benchmark::State& state)
{
    const std::unique_ptr<Midend> owned = gameAtRest();
    Midend& m = *owned;
    Tail tail;
    for (auto _ : state) {
        m.game.score += 10;
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(writeSaveText(m.game, regularRules(m)));
        tail.add(start);
    }
    tail.report(state);
}
BENCHMARK(BM_BuildSaveTextOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
