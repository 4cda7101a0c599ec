#include "game/shot.h"

#include <algorithm>
#include <cstdio>

#include "game/board.h"
#include "game/events.h"
#include "game/queue.h"
#include "game/effects.h"

namespace {

bool isSide(int32_t side) { return side >= Top && side <= Left; }

// Top and Left shots travel towards index 8, Bottom and Right towards 1.
int32_t travel(int32_t side) { return (side == Top || side == Left) ? 1 : -1; }

// Board coordinates of index `k` along a lane.
void lanePoint(int32_t side, int32_t lane, int32_t k, int32_t& column, int32_t& row)
{
    if (side == Top || side == Bottom) {
        column = lane;
        row = k;
    } else {
        column = k;
        row = lane;
    }
}

Cell laneCell(const Game& game, int32_t side, int32_t lane, int32_t k)
{
    int32_t column, row;
    lanePoint(side, lane, k, column, row);
    return cellAt(game, column, row);
}

// Direct access for copies; callers keep k in 0..9 and the lane in 1..8.
Cell& laneSlot(Game& game, int32_t side, int32_t lane, int32_t k)
{
    int32_t column, row;
    lanePoint(side, lane, k, column, row);
    return game.board[column][row];
}

// Index of the lane's first occupied playable cell seen from the entry
// edge, or 0 when there is none. Reads only through cellAt, so a lane
// outside 1..8 is simply empty; a colour of 0 or less (a restored save may
// hold -1) is an empty cell, as everywhere else in the rules.
int32_t firstOccupied(const Game& game, int32_t side, int32_t lane)
{
    const int32_t step = travel(side);
    int32_t k = step > 0 ? 1 : 8;
    for (int i = 0; i < 8; ++i, k += step) {
        if (laneCell(game, side, lane, k).color > 0) return k;
    }
    return 0;
}

// Single-precision min/max result, truncated toward zero; the clamp only
// keeps absurd pointers from overflowing the conversion.
int32_t truncate(float value)
{
    value = std::min(std::max(value, -1.0e9f), 1.0e9f);
    return static_cast<int32_t>(value);
}

void launch(Game& gs, int32_t side, int32_t lane, int32_t pointer, const LiveEffects& fx)
{
    if (!isSide(side)) {
        repairAfterNextColor(gs);
        return;
    }
    const int32_t k = firstOccupied(gs, side, lane);
    if (k == 0) return;  // nothing to stop the block: refused, nothing used

    Cell& landing = laneSlot(gs, side, lane, k - travel(side));
    const float near = static_cast<float>(static_cast<int64_t>(pointer) - 16);
    switch (side) {
    case Top:
        landing.x = homeX(lane);
        landing.y = truncate(std::min(near, 30.0f)) - 190;
        break;
    case Bottom:
        landing.x = homeX(lane);
        landing.y = truncate(std::max(near, 316.0f)) - 190;
        break;
    case Left:
        landing.x = truncate(std::min(near, 0.0f)) - 160;
        landing.y = homeY(lane);
        break;
    default:  // Right
        landing.x = truncate(std::max(near, 288.0f)) - 160;
        landing.y = homeY(lane);
        break;
    }

    const BlockColor color = gs.nextColor;
    landing.color = color;
    gs.shotColor = color;
    if (color >= 1 && color <= kBlockColors) gs.colorCounts[color] += 1;
    if (color > 0) gs.blocksOnBoard += 1;
    gs.nextColor = gs.afterNextColor;
    gs.afterNextColor = gs.random.below(6) + 1;
    gs.shotActive = 1;
    repairAfterNextColor(gs);
    gs.busy = 1;
    if (fx.events) fx.events->shotsFired += 1;
}

void push(Game& gs, int32_t side, int32_t lane, const LiveEffects& fx)
{
    const int32_t f = isSide(side) ? firstOccupied(gs, side, lane) : 0;
    if (f != 0) {
        const int32_t step = travel(side);
        if (fx.live()) std::printf("f=%i\n", f);
        // The far border position always reads as empty, so l stops at 0 or 9.
        int32_t l = f;
        while (laneCell(gs, side, lane, l).color > 0) l += step;
        if (fx.live()) std::printf("l=%i\n", l);
        for (int32_t m = l; m != f - step; m -= step) {
            laneSlot(gs, side, lane, m) = laneSlot(gs, side, lane, m - step);
        }
        laneSlot(gs, side, lane, f - step).color = 0;
    }
    // With no block in the lane (only a damaged save can bring that) the
    // shot still finishes, so scoring runs and the input is released.
    gs.shotActive = 2;
    repairAfterNextColor(gs);
    if (fx.events) fx.events->lanePushes += 1;
}

}  // namespace

void shootBlock(Game& gs, int32_t side, int32_t lane, int32_t pointer, const LiveEffects& fx)
{
    gs.shotSide = static_cast<ShotSide>(side);
    gs.shotLane = lane;
    if (gs.shotActive == 0) {
        launch(gs, side, lane, pointer, fx);
    } else if (gs.shotActive == 1) {
        push(gs, side, lane, fx);
    } else {
        repairAfterNextColor(gs);
    }
}
