// The browser test plays a scripted game inside the page, to hold its save
// against the desktop's from the same script (tests/web). The script comes
// in a file the test writes into the page's file system; the save goes
// where the page keeps it.
#include <emscripten.h>

#include <cstdint>
#include <fstream>
#include <sstream>

#include "app/script.h"
#include "game/daily.h"
#include "game/daily_play.h"
#include "game/state.h"
#include "persist/save.h"

extern "C" EMSCRIPTEN_KEEPALIVE int quarvPlayScript(uint32_t seed)
{
    std::ifstream in("/tmp/quarv-script.txt");
    std::stringstream script;
    script << in.rdbuf();
    const bool known = playScript(seed, script.str());
    saveGame();
    return known ? 1 : 0;
}

// The daily game on screen, for the browser test to hold against the
// desktop's replay of the same record: its board (as game/daily.h writes
// it), its score, and whether it is practice. 0 without a daily game.
extern "C" EMSCRIPTEN_KEEPALIVE int quarvDailyShown()
{
    std::ofstream out("/tmp/quarv-daily.txt");
    out << dailyBoardText(gameState) << "\n" << gameState.score << "\n" << (dailyPlay.practice ? "practice" : "ranked") << "\n";
    return dailyPlay.active ? 1 : 0;
}
