/*
 * Deals and resets a board: a kBoardSize-square grid whose playable cells run 1..8, with the ring
 * outside them read as empty through cellAt. newGame(Game&) puts every cell back at its home
 * position, draws the two queued colours and fills the playable cells so that no block shares a
 * colour with a neighbour, taking every colour from the game's own generator. The GameState
 * overload runs it and also drops the particles left on screen.
 */
#include "game/board.h"

#include "game/state.h"

Cell cellAt(const Game& game, int32_t column, int32_t row)
{
    if (isPlayable(column, row)) return game.board[column][row];
    return Cell{0, 0, 0};
}

int32_t* bestScoreFor(GameState& state, int32_t mode)
{
    // The range check keeps mode - 1 inside bestScore for each mode from Normal to Timed.
    if (mode < Normal || mode > Timed) return nullptr;
    return &state.bestScore[mode - 1];
}

const int32_t* bestScoreFor(const GameState& state, int32_t mode)
{
    if (mode < Normal || mode > Timed) return nullptr;
    return &state.bestScore[mode - 1];
}

void newGame(GameState& shown)
{
    // The cast selects the Game overload; without it this call would resolve to itself and never
    // return.
    newGame(static_cast<Game&>(shown));
    shown.particleCount = 0;
}

void newGame(Game& gs)
{
    gs.blocksOnBoard = 0;
    for (int column = 0; column < kBoardSize; ++column) {
        for (int row = 0; row < kBoardSize; ++row) {
            gs.board[column][row] = Cell{0, homeX(column), homeY(row)};
        }
    }
    for (int32_t& count : gs.colorCounts) count = 0;

    // Every draw here and in the deal below advances gs.random, so the order of draws fixes which
    // board a seed deals, and a reseeded daily game depends on it.
    gs.afterNextColor = gs.random.below(6) + 1;
    gs.nextColor = gs.random.below(6) + 1;

    // Row by row, so only the left and upper neighbours are already dealt;
    // redraw until the block matches none of its neighbours.
    for (int row = 1; row <= 8; ++row) {
        for (int column = 1; column <= 8; ++column) {
            Cell& cell = gs.board[column][row];
            for (;;) {
                const BlockColor c = gs.random.below(6) + 1;
                cell.color = c;
                if (cellAt(gs, column - 1, row).color != c && cellAt(gs, column + 1, row).color != c &&
                    cellAt(gs, column, row - 1).color != c && cellAt(gs, column, row + 1).color != c) {
                    break;
                }
            }
            gs.colorCounts[cell.color] += 1;
            gs.blocksOnBoard += 1;
        }
    }

    gs.shotActive = 0;
    gs.timeLeft = gs.mode == Timed ? 30000 : 0;
    gs.score = 0;
    gs.cleared = 0;
    gs.missStreak = 0;
    gs.shotSide = Top;
    gs.shotLane = 0;
    gs.busy = 0;
}
