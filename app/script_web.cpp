// The browser test plays a scripted game inside the page, to hold its save
// against the desktop's from the same script (tests/web). The script comes
// in a file the test writes into the page's file system; the save goes
// where the page keeps it.
#include <GLES2/gl2.h>
#include <emscripten.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <vector>

#include "app/frame.h"
#include "app/run_game.h"
#include "app/script.h"
#include "game/daily.h"
#include "midend/daily_play.h"
#include "game/state.h"
#include "persist/save.h"

extern "C" EMSCRIPTEN_KEEPALIVE int quarvPlayScript(uint32_t seed)
{
    std::ifstream in("/tmp/quarv-script.txt");
    std::stringstream script;
    script << in.rdbuf();
    Midend& m = runningMidend();
    const bool known = playScript(m, runningPresentation(), runningNow(), seed, script.str());
    saveGame(m.game, regularRules(m));
    return known ? 1 : 0;
}

// The frame a script ends on, as the desktop draws it for the same script
// (tests/web/expected_frame.cpp): the script from the same file, its last
// tick drawn, the canvas's pixels (RGBA, bottom row first) into
// /tmp/quarv-frame.rgba.
extern "C" EMSCRIPTEN_KEEPALIVE int quarvDrawScript(uint32_t seed, int width, int height)
{
    std::ifstream in("/tmp/quarv-script.txt");
    std::stringstream script;
    script << in.rdbuf();
    const bool known = playScript(runningMidend(), runningPresentation(), runningNow(), seed, script.str(), tickAndDraw);
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    std::ofstream out("/tmp/quarv-frame.rgba", std::ios::binary);
    out.write(reinterpret_cast<const char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
    return known ? 1 : 0;
}

// The daily game on screen, for the browser test to hold against the
// desktop's replay of the same record: its board (as game/daily.h writes
// it), its score, and whether it is practice. 0 without a daily game.
extern "C" EMSCRIPTEN_KEEPALIVE int quarvDailyShown()
{
    const Midend& m = runningMidend();
    std::ofstream out("/tmp/quarv-daily.txt");
    out << dailyBoardText(m.game) << "\n" << m.game.score << "\n" << (m.daily.practice ? "practice" : "ranked") << "\n";
    return m.daily.active ? 1 : 0;
}
