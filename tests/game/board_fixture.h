#pragma once
// The daily table's starting point shared by its rule and request tests: a
// server known, posting chosen and a name confirmed, on a fresh midend.
#include "midend/daily_board.h"
#include "midend/daily_play.h"
#include "midend/midend.h"

namespace board_test {

inline void readyToPost(Midend& m)
{
    m.board.serverKnown = true;
    m.board.choice = PostChoice::Yes;
    m.board.name = "ann";
}

}  // namespace board_test
