#include "app/board_net.h"

#include <cstdio>

#include "app/board_requests.h"
#include "app/net.h"
#include "game/daily_board.h"
#include "game/daily_play.h"
#include "game/state.h"
#include "persist/player_key.h"
#include "persist/settings.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace {
std::string commandLineServer;
std::string serverUrl;   // "" in a browser: the page's origin
bool started = false;
bool inFlight = false;
NetRequest current;
bool seenWritten = false;
bool noticeShown = false;

#ifdef __EMSCRIPTEN__
// quarv-server --site marks the page it serves; a static host's copy has no mark.
bool pageHasServerMark()
{
    return EM_ASM_INT({ return document.querySelector('meta[name="quarv-score-server"]') ? 1 : 0; }) != 0;
}
#endif

bool anyResultWaits()
{
    for (const DailyDay& d : dailyPlay.days) {
        if (d.posting == Posting::Pending) return true;
    }
    return false;
}

void writeChoices()
{
    BoardSetting kept = loadBoardSetting();
    kept.choice = dailyBoard.choice;
    kept.name = dailyBoard.name;
    if (!serverUrl.empty() && !seenWritten && !dailyBoard.offline) kept.serverSeen = serverUrl;
    saveBoardSetting(kept);
}
}  // namespace

void setServerFromCommandLine(const std::string& url) { commandLineServer = url; }

void startDailyBoard()
{
    const BoardSetting settings = loadBoardSetting();
    dailyBoard.choice = settings.choice;
    dailyBoard.name = settings.name;
#ifdef __EMSCRIPTEN__
    if (!pageHasServerMark()) return;  // a page from a static host asks nothing of anyone
    serverUrl.clear();
#else
    std::string given = !commandLineServer.empty() ? commandLineServer : settings.server;
    // A server that answered once is still asked while a result waits for
    // it, even when this start is offline first.
    if (given.empty() && anyResultWaits()) given = settings.serverSeen;
    if (given.empty()) return;
    std::string why;
    serverUrl = checkedServerUrl(given, &why);
    if (serverUrl.empty()) {
        std::fprintf(stderr, "Quarv: the score server %s is not used: %s\n", given.c_str(), why.c_str());
        return;
    }
    seenWritten = settings.serverSeen == serverUrl;
#endif
    if (!startNet(serverUrl)) {
        std::fprintf(stderr, "Quarv: the score server cannot be reached from here\n");
        return;
    }
    dailyBoard.serverKnown = true;
    started = true;
}

void stepDailyBoard(uint64_t nowMs, int32_t shownDay)
{
    if (!started) return;
    NetAnswer answer;
    if (inFlight && takeNetAnswer(&answer)) {
        inFlight = false;
        const DayTable* before = dayTableOf(current.day);
        const int32_t rankBefore = before ? before->rank : 0;
        takeBoardAnswer(current, answer, nowMs);
        // The trace of a rank that the table now shows, for the tests.
        const DayTable* after = dayTableOf(current.day);
        if (after && after->rank > 0 && after->rank != rankBefore) {
            std::printf("daily table %d: #%d of %d\n", static_cast<int>(current.day), static_cast<int>(after->rank),
                        static_cast<int>(after->of));
        }
        if (answer.status != 0 && !seenWritten && !serverUrl.empty()) {
            dailyBoard.settingsChanged = true;
        }
    }
    if (dailyBoard.settingsChanged) {
        dailyBoard.settingsChanged = false;
        writeChoices();
        if (!dailyBoard.offline) seenWritten = true;
    }
    // A notice is said once: it goes when the player leaves the page that showed it.
    const bool onBoardScreens =
        gameState.screen == DailyPage || gameState.screen == BoardAsk || gameState.screen == BoardName;
    if (onBoardScreens && !dailyBoard.notice.empty()) noticeShown = true;
    if (!onBoardScreens && noticeShown) {
        dailyBoard.notice.clear();
        noticeShown = false;
    }
    askForRefusedName();
    if (inFlight) return;
    NetRequest request;
    if (nextBoardRequest(nowMs, shownDay, playerKey, &request) && sendNet(request)) {
        current = request;
        inFlight = true;
    }
}

void stopDailyBoard()
{
    if (started) stopNet();
}
