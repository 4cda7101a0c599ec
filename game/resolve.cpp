#include "game/resolve.h"

#include <cmath>
#include <cstdlib>

#include "game/board.h"
#include "game/events.h"
#include "game/palette.h"
#include "game/particles.h"
#include "game/queue.h"
#include "game/state.h"
#include "game/effects.h"

namespace {


// Score and clock follow 32-bit signed arithmetic and may wrap on absurd
// restored values; do it without undefined behaviour.
int32_t wrapAdd(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

int32_t wrapSub(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

int32_t wrapMul(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

// The block picture a burst reads its pixels from, or null when it is
// missing or not the 64 x 64 RGBA picture the offsets are made for.
const uint8_t* burstPicture(const GameState& shown, BlockColor color)
{
    if (color < 1 || color > kBlockColors) return nullptr;
    const std::vector<uint8_t>& pixels = shown.blockPixels[color - 1];
    if (pixels.size() != kBlockPicture * kBlockPicture * 4u) return nullptr;
    return pixels.data();
}

struct Burst {
    const uint8_t* picture;
    uint8_t fallback[4];  // palette colour when there is no usable picture
    float left;
    float top;
};

Burst beginBurst(const GameState& shown, int column, int row, BlockColor color)
{
    Burst burst;
    burst.picture = burstPicture(shown, color);
    const PaletteColor tint = paletteColor(color);
    burst.fallback[0] = static_cast<uint8_t>(std::lround(tint.red * 255.0f));
    burst.fallback[1] = static_cast<uint8_t>(std::lround(tint.green * 255.0f));
    burst.fallback[2] = static_cast<uint8_t>(std::lround(tint.blue * 255.0f));
    burst.fallback[3] = 255;
    burst.left = static_cast<float>(homeX(column));
    burst.top = static_cast<float>(homeY(row));
    return burst;
}

// Pixel (2 px, 2 py) from the picture's top-left corner; rows are stored
// bottom row first.
const uint8_t* burstPixel(const Burst& burst, int px, int py)
{
    if (!burst.picture) return burst.fallback;
    return &burst.picture[4 * (kBlockPicture * (63 - 2 * py) + 2 * px)];
}

bool poolFull(const ParticlePool& pool) { return pool.particleCount >= kParticleCapacity; }

// A cleared block flies apart from its centre.
void radialBurst(GameState& gs, int column, int row, BlockColor color)
{
    const Burst burst = beginBurst(gs, column, row, color);
    for (int py = 0; py < 32; ++py) {
        for (int px = 0; px < 32; ++px) {
            if (poolFull(gs)) return;
            addParticle(gs, burstPixel(burst, px, py), gs.burstSin[32 * px + py],
                        gs.burstCos[32 * px + py], burst.left + px, burst.top + py);
        }
    }
}

// A block pushed into the border ring crumbles outward, away from the board.
void fallOffBurst(GameState& shown, Random& random, int column, int row, BlockColor color)
{
    const Burst burst = beginBurst(shown, column, row, color);
    for (int py = 0; py < 32; ++py) {
        for (int px = 0; px < 32; ++px) {
            if (poolFull(shown)) return;
            const float j = static_cast<float>((random.below(2) - 1) * 0.1);
            const float acrossX = static_cast<float>(std::abs(py - 16)) / 150.0f;
            const float acrossY = static_cast<float>(std::abs(px - 16)) / 150.0f;
            float vx, vy;
            if (column == 0) {
                vx = acrossX - 1;
                vy = j;
            } else if (row == 0) {
                vx = j;
                vy = acrossY - 1;
            } else if (column == 9) {
                vx = 1 - acrossX;
                vy = j;
            } else {
                vx = j;
                vy = 1 - acrossY;
            }
            addParticle(shown, burstPixel(burst, px, py), vx, vy, burst.left + px, burst.top + py);
        }
    }
}

void removeBlock(Game& gs, Cell& cell)
{
    if (cell.color <= kBlockColors) gs.colorCounts[cell.color] -= 1;
    gs.blocksOnBoard -= 1;
    cell.color = 0;
}

void fireworks(ParticlePool& pool, Random& random)
{
    (void)random.next();  // advances the generator only
    int count = 0;
    int limit = 0;
    do {
        const PaletteColor tint = paletteColor(random.below(6) + 1);
        const float x = static_cast<float>(random.below(320) - 160);
        const float y = static_cast<float>(random.below(480) - 220);
        spawnBurst(pool, random, tint.red, tint.green, tint.blue, x, y);
        count += 1;
        limit = random.below(5) + 10;
    } while (count < limit);
}

// A block cleared or pushed off, in the order the clearing met it: the
// bursts are made in that order, after the rules have moved on.
struct Debris {
    int8_t column;
    int8_t row;
    bool fell;
    BlockColor color;
};

}  // namespace

void buildBurstTables(GameState& gs)
{
    for (int px = 0; px < 32; ++px) {
        for (int py = 0; py < 32; ++py) {
            const double a = std::atan2(static_cast<double>(px - 16), static_cast<double>(py - 16));
            gs.burstSin[32 * px + py] = static_cast<float>(std::sin(a) * 16 * 0.05);
            gs.burstCos[32 * px + py] = static_cast<float>(std::cos(a) * 16 * 0.05);
        }
    }
}

void resolveBoard(Game& gs, const LiveEffects& fx)
{
    // 1. Marking: a block with two or more equal neighbours is a centre;
    // it and those neighbours are cleared.
    bool marked[kBoardSize][kBoardSize] = {};
    int32_t matchPoints = 0;
    int32_t groups = 0;
    static const int kNeighbours[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (int row = 1; row <= 8; ++row) {
        for (int column = 1; column <= 8; ++column) {
            const BlockColor c = gs.board[column][row].color;
            if (c <= 0) continue;
            int e = 0;
            for (const auto& n : kNeighbours) {
                if (cellAt(gs, column + n[0], row + n[1]).color == c) e += 1;
            }
            if (e < 2) continue;
            bool fresh = !marked[column][row];
            if (fresh) matchPoints += 1;
            marked[column][row] = true;
            for (const auto& n : kNeighbours) {
                const int nc = column + n[0];
                const int nr = row + n[1];
                if (cellAt(gs, nc, nr).color != c) continue;
                if (marked[nc][nr]) fresh = false;
                marked[nc][nr] = true;
                matchPoints += 1;
            }
            if (fresh) groups += 1;
            if (e > 2) matchPoints += e - 2;
        }
    }

    int32_t fallen = 0;
    int32_t burst = 0;
    Debris debris[kBoardSize * kBoardSize];
    int debrisCount = 0;
    // 2. Clearing, bottom row first: pushed-off blocks fall away unscored,
    // marked blocks burst.
    for (int row = kBoardSize - 1; row >= 0; --row) {
        for (int column = 0; column < kBoardSize; ++column) {
            Cell& cell = gs.board[column][row];
            if (cell.color <= 0) continue;
            if (!isPlayable(column, row)) {
                debris[debrisCount++] = Debris{static_cast<int8_t>(column), static_cast<int8_t>(row), true, cell.color};
                removeBlock(gs, cell);
                fallen += 1;
            } else if (marked[column][row]) {
                debris[debrisCount++] = Debris{static_cast<int8_t>(column), static_cast<int8_t>(row), false, cell.color};
                gs.missStreak = 0;
                gs.cleared = wrapAdd(gs.cleared, 1);
                removeBlock(gs, cell);
                burst += 1;
            }
        }
    }

    // 3. Score; the clock moves in the same measure.
    const int32_t v = wrapSub(wrapMul(matchPoints, groups), gs.missStreak);
    gs.timeLeft = wrapAdd(gs.timeLeft, wrapMul(315, v));
    gs.score = wrapAdd(gs.score, wrapMul(100, v));
    // A daily game is played by HARD's rules but keeps its best in the
    // daily file: it never raises HARD's.
    if (int32_t* best = fx.shown && !gs.dailyDeal ? bestScoreFor(*fx.shown, gs.mode) : nullptr) {
        if (gs.score > *best) *best = gs.score;
    }

    if (GameEvents* ev = fx.events) {
        ev->shotsResolved += 1;
        ev->groups = groups;
        ev->matchPoints = matchPoints;
        ev->blocksCleared = burst;
        ev->blocksFallen = fallen;
        ev->miss = matchPoints == 0;
        ev->missCost = matchPoints == 0 && gs.missStreak > 0;
    }

    // Live play bursts what was cleared, in the clearing's order, before the
    // queue below draws: in a regular game both draw from one generator.
    if (fx.live() && fx.random) {
        for (int k = 0; k < debrisCount; ++k) {
            const Debris& d = debris[k];
            if (d.fell) {
                fallOffBurst(*fx.shown, *fx.random, d.column, d.row, d.color);
            } else {
                radialBurst(*fx.shown, d.column, d.row, d.color);
            }
        }
    }

    // 4. End of the game.
    if ((matchPoints == 0 && gs.mode == Hard) || gs.blocksOnBoard < 1 ||
        (gs.mode == Timed && gs.timeLeft < 0)) {
        if (fx.events) {
            fx.events->gameOver = true;
            fx.events->complete = gs.blocksOnBoard < 1;
        }
        gs.screen = GameOver;
        if (fx.live() && fx.random) fireworks(*fx.shown, *fx.random);
        gs.timeLeft = 0;
    }

    // 5. Misses.
    if (matchPoints == 0) gs.missStreak = wrapAdd(gs.missStreak, 1);

    // 6. The next two blocks must have colours that are still on the board.
    if (anyBlockCounted(gs)) {
        if (countOfColor(gs, gs.nextColor) < 1) {
            gs.nextColor = gs.afterNextColor;
            do {
                gs.afterNextColor = gs.random.below(6) + 1;
            } while (countOfColor(gs, gs.afterNextColor) < 1);
        }
        while (countOfColor(gs, gs.nextColor) < 1) gs.nextColor = gs.random.below(6) + 1;
    }

    // 7. The border ring is empty again; input is released.
    for (int i = 0; i < kBoardSize; ++i) {
        gs.board[i][0].color = 0;
        gs.board[i][kBoardSize - 1].color = 0;
        gs.board[0][i].color = 0;
        gs.board[kBoardSize - 1][i].color = 0;
    }
    gs.busy = 0;
}
