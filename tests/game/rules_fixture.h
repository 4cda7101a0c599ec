#pragma once
// Board set-up shared by the rule tests.
#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <utility>

#include <unistd.h>

#include "game/board.h"
#include "game/state.h"

namespace rules_test {

// Playable cells in colours 2..6 where no two orthogonal neighbours are
// equal (columns differ by 1, rows by 2, modulo 5): nothing can match.
inline BlockColor patternColor(int column, int row) { return 2 + (column + 2 * row) % 5; }

// Every cell at its home position, colours cleared.
inline void clearBoard(GameState& gs)
{
    for (int column = 0; column < kBoardSize; ++column) {
        for (int row = 0; row < kBoardSize; ++row) {
            gs.board[column][row] = Cell{0, homeX(column), homeY(row)};
        }
    }
}

inline void fillPattern(GameState& gs)
{
    clearBoard(gs);
    for (int column = 1; column <= 8; ++column) {
        for (int row = 1; row <= 8; ++row) gs.board[column][row].color = patternColor(column, row);
    }
}

inline void paint(GameState& gs, std::initializer_list<std::pair<int, int>> cells, BlockColor color)
{
    for (const auto& cell : cells) gs.board[cell.first][cell.second].color = color;
}

// Sets colorCounts and blocksOnBoard from the board.
inline void recount(GameState& gs)
{
    for (int32_t& count : gs.colorCounts) count = 0;
    gs.blocksOnBoard = 0;
    for (int column = 0; column < kBoardSize; ++column) {
        for (int row = 0; row < kBoardSize; ++row) {
            const BlockColor c = gs.board[column][row].color;
            if (c <= 0) continue;
            if (c <= kBlockColors) gs.colorCounts[c] += 1;
            gs.blocksOnBoard += 1;
        }
    }
}

// A game in progress on the play screen, waiting for the next shot.
inline void startPlaying(GameState& gs, GameMode mode)
{
    gs.mode = mode;
    gs.screen = Playing;
    gs.nextColor = 2;
    gs.afterNextColor = 3;
}

// Sends standard output to /dev/null while alive (the push prints its
// indices on every shot).
class MuteStdout {
public:
    MuteStdout()
    {
        std::fflush(stdout);
        saved_ = dup(1);
        if (FILE* sink = std::fopen("/dev/null", "w")) {
            dup2(fileno(sink), 1);
            std::fclose(sink);
        }
    }
    ~MuteStdout()
    {
        std::fflush(stdout);
        if (saved_ >= 0) {
            dup2(saved_, 1);
            close(saved_);
        }
    }
    MuteStdout(const MuteStdout&) = delete;
    MuteStdout& operator=(const MuteStdout&) = delete;

private:
    int saved_ = -1;
};

}  // namespace rules_test
