#include "game/board.h"


Cell cellAt(int32_t column, int32_t row)
{
    if (isPlayable(column, row)) return gameState.board[column][row];
    return gameState.emptyCell;
}

int32_t* bestScoreFor(int32_t mode)
{
    if (mode < Normal || mode > Timed) return nullptr;
    return &gameState.bestScore[mode - 1];
}

void newGame()
{
    GameState& gs = gameState;
    gs.blocksOnBoard = 0;
    for (int column = 0; column < kBoardSize; ++column) {
        for (int row = 0; row < kBoardSize; ++row) {
            gs.board[column][row] = Cell{0, homeX(column), homeY(row)};
        }
    }
    for (int32_t& count : gs.colorCounts) count = 0;

    gs.afterNextColor = queueRandom().below(6) + 1;
    gs.nextColor = queueRandom().below(6) + 1;

    // Row by row, so only the left and upper neighbours are already dealt;
    // redraw until the block matches none of its neighbours.
    for (int row = 1; row <= 8; ++row) {
        for (int column = 1; column <= 8; ++column) {
            Cell& cell = gs.board[column][row];
            for (;;) {
                const BlockColor c = queueRandom().below(6) + 1;
                cell.color = c;
                if (cellAt(column - 1, row).color != c && cellAt(column + 1, row).color != c &&
                    cellAt(column, row - 1).color != c && cellAt(column, row + 1).color != c) {
                    break;
                }
            }
            gs.colorCounts[cell.color] += 1;
            gs.blocksOnBoard += 1;
        }
    }

    gs.shotActive = 0;
    gs.timeLeft = gs.mode == Timed ? 30000 : 0;
    gs.particleCount = 0;
    gs.score = 0;
    gs.cleared = 0;
    gs.missStreak = 0;
    gs.shotSide = Top;
    gs.shotLane = 0;
    gs.busy = 0;
}
