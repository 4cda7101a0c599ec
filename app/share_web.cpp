// Share in a browser. A page may share or write the clipboard only inside
// the player's own gesture, and SDL hands the game that gesture a frame
// later. So the page (app/web/share.js) shares by itself, from its own
// listener, a line the game keeps prepared; the game's own Share action
// then only asks the page to try when no gesture did (a pad's button).
#include <emscripten.h>

#include <cstdint>

#include "app/page_web.h"
#include "app/run_game.h"
#include "app/share.h"
#include "midend/actions.h"
#include "midend/daily_play.h"
#include "midend/interface.h"
#include "game/state.h"

std::string shareText(const std::string& line)
{
    EM_ASM({ Module.quarvShareFromGame(UTF8ToString($0)); }, line.c_str());
    return "";  // the page shows what came of it
}

namespace {
// What the prepared line hangs on: the page shown, its day and that day's
// result. The line is made again only when one of these changes.
struct ShareKey {
    bool onPage = false;
    int32_t day = 0;
    int32_t shots = -1;
    int32_t score = -1;
    bool ended = false;
    bool operator==(const ShareKey& o) const
    {
        return onPage == o.onPage && day == o.day && shots == o.shots && score == o.score && ended == o.ended;
    }
};
ShareKey prepared;
bool everPrepared = false;
}  // namespace

void prepareShareLine(const Midend& m)
{
    ShareKey key;
    key.onPage = m.game.screen == DailyPage;
    if (key.onPage) {
        key.day = shownDailyDay(m, m.ui.dailyDay);
        if (const DailyDay* d = dailyDayOf(m, key.day)) {
            key.shots = static_cast<int32_t>(d->shots.size());
            key.score = d->result.score;
            key.ended = d->result.ended;
        }
    }
    if (everPrepared && key == prepared) return;
    everPrepared = true;
    prepared = key;
    const std::string line = key.onPage ? dailyShareLine(m, key.day) : std::string();
    EM_ASM({ Module.quarvShare.line = UTF8ToString($0); }, line.c_str());
}

// The page asks, inside a gesture, whether it shares: a release at the
// logical point (x, y), or (x < 0) the key C.
extern "C" EMSCRIPTEN_KEEPALIVE int quarvSharesAt(int x, int y)
{
    const Midend& m = runningMidend();
    if (m.game.screen != DailyPage) return 0;
    if (x < 0) return 1;
    return actionAt(m, DailyPage, LogicalPoint{x, y}).act == Act::Share ? 1 : 0;
}

// What came of a share the page made.
extern "C" EMSCRIPTEN_KEEPALIVE void quarvShareNotice(const char* notice)
{
    if (notice) showShareNotice(runningPresentation(), notice);
}
