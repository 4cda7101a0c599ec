#include "game/frame.h"

#include <cstdint>

#include "game/board.h"
#include "game/clock.h"
#include "game/events.h"
#include "game/particles.h"
#include "game/resolve.h"
#include "game/shot.h"
#include "game/state.h"

namespace {
template <typename... Args>
void draw(void (*step)(Args...), Args... args)
{
    if (step) step(args...);
}
}  // namespace

void runFrame(const FrameDrawing* drawing)
{
    static const FrameDrawing headless = {};
    const FrameDrawing& d = drawing ? *drawing : headless;
    GameState& gs = gameState;

    draw(d.beginFrame);
    if (gs.screen == Playing || gs.screen == GameOver) {
        draw(d.laneMarkers);
        updateParticles();
    }
    draw(d.particles);
    countHoldFrame();

    draw(d.beginBoard);
    bool moved = false;
    for (int row = 0; row < kBoardSize; ++row) {
        for (int column = 0; column < kBoardSize; ++column) {
            if (gs.board[column][row].color <= 0) continue;
            moved |= slideCell(column, row);
            draw(d.block, column, row);
        }
    }
    if (gs.screen == Playing) advanceShot(moved);

    draw(d.hud);
    runTimedClock();
    draw(d.menuButton);

    // The screen after the clock decides, so the frame in which time runs
    // out already shows the game-over panel.
    if (gs.screen == Playing) {
        endPlayingFrame();
    } else {
        draw(d.overlay);
    }
    draw(d.notice);
}

void countHoldFrame()
{
    GameState& gs = gameState;
    // Saturates: an aim held for years must not wrap into a negative count.
    if ((gs.hoverRow != -1 || gs.hoverCol != -1) && gs.holdFrames < INT32_MAX) gs.holdFrames += 1;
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
    gameState.tintTo = -1;
    gameState.tintMix = 0.0f;
}
