#pragma once
// The daily table's starting point shared by its rule and request tests: a
// fresh game, a server known, posting chosen and a name confirmed.
#include "midend/daily_board.h"
#include "midend/daily_play.h"
#include "game/state.h"

namespace board_test {

inline void readyToPost()
{
    resetGameState();
    resetDailyPlay();
    resetDailyBoard();
    dailyBoard.serverKnown = true;
    dailyBoard.choice = PostChoice::Yes;
    dailyBoard.name = "ann";
}

}  // namespace board_test
