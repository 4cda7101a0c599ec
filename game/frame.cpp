#include "game/frame.h"

#include <cstdint>

#include "game/board.h"
#include "game/clock.h"
#include "game/events.h"
#include "game/interface.h"
#include "game/particles.h"
#include "game/resolve.h"
#include "game/shot.h"
#include "game/state.h"

void countHoldFrame()
{
    // Saturates: an aim held for years must not wrap into a negative count.
    if ((interfaceState.hoverRow != -1 || interfaceState.hoverCol != -1) && interfaceState.holdFrames < INT32_MAX) interfaceState.holdFrames += 1;
}

bool slideCell(int column, int row)
{
    if (gameState.shotActive == 0 || gameState.screen != Playing) return false;
    Cell& cell = gameState.board[column][row];
    bool moved = false;
    const int32_t hx = homeX(column);
    const int32_t hy = homeY(row);
    if (cell.x < hx) { cell.x += 1; moved = true; }
    else if (cell.x > hx) { cell.x -= 1; moved = true; }
    if (cell.y < hy) { cell.y += 1; moved = true; }
    else if (cell.y > hy) { cell.y -= 1; moved = true; }
    return moved;
}

void advanceShot(bool somethingMoved)
{
    if (somethingMoved) return;
    if (gameState.shotActive == 1) {
        shootBlock(gameState.shotSide, gameState.shotLane, 0);
    } else if (gameState.shotActive == 2) {
        gameState.shotActive = 0;
        resolveBoard();
    }
}

void runTimedClock()
{
    GameState& gs = gameState;
    if (gs.mode != Timed) return;
    if (gs.timeLeft < 0) {
        // Time ran out: the shot in flight is abandoned where it stands.
        if (gs.screen != GameOver) gameEvents.gameOver = true;
        gs.screen = GameOver;
        gs.timeLeft = 0;
        gs.shotActive = 0;
        gs.busy = 0;
    } else if (gs.screen == Playing) {
        // Modulo 2^32, like the tick counter itself: a restored lastTick
        // ahead of the counter must not overflow the subtraction.
        const uint32_t now = currentTicks();
        gs.timeLeft = static_cast<int32_t>(static_cast<uint32_t>(gs.timeLeft) - (now - gs.lastTick));
        gs.lastTick = currentTicks();
    }
}

void endPlayingFrame()
{
    // Saturates: a damaged save may restore a huge count, which must not
    // wrap into a negative one.
    if (gameState.busy != 0 && gameState.busy < INT32_MAX) gameState.busy += 1;
}
