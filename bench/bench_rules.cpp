// Cost of the rule steps that run every frame or every shot, with the
// particle pool at its limit. Compare within one run: the particle update
// against a plain copy of the same arrays, a whole rule frame against the
// 17 ms frame budget.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "app/tick.h"
#include "game/board.h"
#include "midend/daily_play.h"
#include "game/frame.h"
#include "midend/interface.h"
#include "game/particles.h"
#include "game/resolve.h"
#include "game/shot.h"
#include "game/state.h"
#include "midend/midend.h"
#include "render/presentation.h"

namespace {

// A fresh midend for each benchmark, on the heap: its particle pool is too
// big for the stack frame.
std::unique_ptr<Midend> freshMidend() { return std::make_unique<Midend>(); }

// A NORMAL game on the play screen, its bursts ready.
std::unique_ptr<Midend> normalGameInPlay()
{
    std::unique_ptr<Midend> owned = freshMidend();
    GameState& gs = owned->game;
    buildBurstTables(gs);
    gs.mode = Normal;
    gs.screen = Playing;
    newGame(gs);
    return owned;
}

// Refill the pool this often (outside the timing) so that no particle fades
// out or drifts away during a measurement.
constexpr int64_t kRefillEvery = 128;

void clearColours(GameState& gs)
{
    for (auto& column : gs.board) {
        for (Cell& cell : column) cell.color = 0;
    }
}

// A full pool of slow, opaque particles spread over the box, in the band
// [top, bottom] of board y.
void fillPool(GameState& gs, float top, float bottom)
{
    gs.particleCount = 0;
    gs.random.reseed(1);
    for (int k = 0; k < kParticleCapacity; ++k) {
        const uint8_t rgba[4] = {200, 100, 50, 255};
        const float x = -165.0f + static_cast<float>(gs.random.next() % 33000) / 100.0f;
        const float y = top + static_cast<float>(gs.random.next() % 1000) / 1000.0f * (bottom - top);
        addParticle(gs, rgba, 0.001f * (k % 3 - 1), 0.001f * (k % 5 - 2), x, y);
    }
}

void BM_UpdateParticles(benchmark::State& state)
{
    const std::unique_ptr<Midend> owned = freshMidend();
    Midend& m = *owned;
    m.game.mode = Normal;
    m.game.screen = Playing;
    newGame(m.game);
    clearColours(m.game);  // empty board: every particle passes the cell test
    fillPool(m.game, -195.0f, 195.0f);
    int64_t sinceRefill = 0;
    for (auto _ : state) {
        if (++sinceRefill == kRefillEvery) {
            state.PauseTiming();
            fillPool(m.game, -195.0f, 195.0f);
            sinceRefill = 0;
            state.ResumeTiming();
        }
        updateParticles(m.game, m.game);
        benchmark::ClobberMemory();
    }
    if (m.game.particleCount != kParticleCapacity) state.SkipWithError("particles died");
    state.SetItemsProcessed(state.iterations() * kParticleCapacity);
}
BENCHMARK(BM_UpdateParticles);

// Baseline: copying the pool's three arrays once.
void BM_CopyParticleArrays(benchmark::State& state)
{
    const std::unique_ptr<Midend> owned = freshMidend();
    Midend& m = *owned;
    fillPool(m.game, -195.0f, 195.0f);
    const GameState& gs = m.game;
    std::vector<uint8_t> colors(sizeof gs.particleColors);
    std::vector<float> velocities(kParticleCapacity * 2);
    std::vector<float> positions(kParticleCapacity * 2);
    for (auto _ : state) {
        std::memcpy(colors.data(), gs.particleColors, sizeof gs.particleColors);
        std::memcpy(velocities.data(), gs.particleVelocities, sizeof gs.particleVelocities);
        std::memcpy(positions.data(), gs.particlePositions, sizeof gs.particlePositions);
        benchmark::DoNotOptimize(colors.data());
        benchmark::DoNotOptimize(velocities.data());
        benchmark::DoNotOptimize(positions.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kParticleCapacity);
}
BENCHMARK(BM_CopyParticleArrays);

// Rows 1..7 in single-colour columns (56 blocks clear), row 8 in two other
// colours so the game goes on. Argument: particles already in the pool.
void BM_ResolveBoard(benchmark::State& state)
{
    const std::unique_ptr<Midend> owned = normalGameInPlay();
    Midend& m = *owned;
    for (int column = 1; column <= 8; ++column) {
        for (int row = 1; row <= 8; ++row) {
            m.game.board[column][row].color = row == 8 ? 3 + column % 2 : 1 + column % 2;
        }
    }
    for (int32_t& count : m.game.colorCounts) count = 0;
    for (int column = 1; column <= 8; ++column) {
        for (int row = 1; row <= 8; ++row) m.game.colorCounts[m.game.board[column][row].color] += 1;
    }
    m.game.blocksOnBoard = 64;
    m.game.nextColor = 3;
    m.game.afterNextColor = 4;
    Cell board[kBoardSize][kBoardSize];
    int32_t counts[kBlockColors + 1];
    std::memcpy(board, m.game.board, sizeof board);
    std::memcpy(counts, m.game.colorCounts, sizeof counts);
    const int32_t prefilled = static_cast<int32_t>(state.range(0));

    for (auto _ : state) {
        // Restoring the board is a few hundred bytes; it is timed with the call.
        std::memcpy(m.game.board, board, sizeof board);
        std::memcpy(m.game.colorCounts, counts, sizeof counts);
        m.game.blocksOnBoard = 64;
        m.game.particleCount = prefilled;
        m.game.missStreak = 0;
        resolveBoard(m.game, liveEffects(m));
        benchmark::ClobberMemory();
    }
    if (m.game.blocksOnBoard != 8) state.SkipWithError("unexpected clearing");
    state.counters["particles_made"] = m.game.particleCount - prefilled;
}
BENCHMARK(BM_ResolveBoard)->Arg(0)->Arg(kParticleCapacity - 2048);

// One headless frame in the middle of a shot, with a full pool of live
// particles above and below the board.
void BM_RuleFrameDuringShot(benchmark::State& state)
{
    const std::unique_ptr<Midend> owned = normalGameInPlay();
    Midend& m = *owned;
    Presentation p;
    shootBlock(m.game, Left, 4, -2000, liveEffects(m));  // starts far out: thousands of frames of sliding
    const Cell launched = m.game.board[0][4];
    auto refill = [&] {
        m.game.board[0][4] = launched;
        // Top band only: the full board would park anything over it.
        fillPool(m.game, -199.0f, -130.0f);
    };
    refill();
    int64_t sinceRefill = 0;
    for (auto _ : state) {
        if (++sinceRefill == kRefillEvery) {
            state.PauseTiming();
            refill();
            sinceRefill = 0;
            state.ResumeTiming();
        }
        runTick(m, p, Now{}, nullptr);
        benchmark::ClobberMemory();
    }
    if (m.game.shotActive != 1 || m.game.particleCount != kParticleCapacity) {
        state.SkipWithError("shot or pool not as planned");
    }
}
BENCHMARK(BM_RuleFrameDuringShot);

}  // namespace
