#include "game/frame.h"

#include <cstdint>

#include "game/board.h"
#include "game/events.h"
#include "game/resolve.h"
#include "game/shot.h"
#include "game/state.h"

bool slideCell(Game& game, int column, int row)
{
    if (game.shotActive == 0 || game.screen != Playing) return false;
    Cell& cell = game.board[column][row];
    bool moved = false;
    const int32_t hx = homeX(column);
    const int32_t hy = homeY(row);
    if (cell.x < hx) { cell.x += 1; moved = true; }
    else if (cell.x > hx) { cell.x -= 1; moved = true; }
    if (cell.y < hy) { cell.y += 1; moved = true; }
    else if (cell.y > hy) { cell.y -= 1; moved = true; }
    return moved;
}

void advanceShot(Game& game, bool somethingMoved, const LiveEffects& fx)
{
    if (somethingMoved) return;
    if (game.shotActive == 1) {
        shootBlock(game, game.shotSide, game.shotLane, 0, fx);
    } else if (game.shotActive == 2) {
        game.shotActive = 0;
        resolveBoard(game, fx);
    }
}

void runTimedClock(Game& gs, uint32_t now, GameEvents* events)
{
    if (gs.mode != Timed) return;
    if (gs.timeLeft < 0) {
        // Time ran out: the shot in flight is abandoned where it stands.
        if (gs.screen != GameOver && events) events->gameOver = true;
        gs.screen = GameOver;
        gs.timeLeft = 0;
        gs.shotActive = 0;
        gs.busy = 0;
    } else if (gs.screen == Playing) {
        // Modulo 2^32, like the tick counter itself: a restored lastTick
        // ahead of the counter must not overflow the subtraction.
        gs.timeLeft = static_cast<int32_t>(static_cast<uint32_t>(gs.timeLeft) - (now - gs.lastTick));
        gs.lastTick = now;
    }
}

void endPlayingFrame(Game& game)
{
    // Saturates: a damaged save may restore a huge count, which must not
    // wrap into a negative one.
    if (game.busy != 0 && game.busy < INT32_MAX) game.busy += 1;
}
