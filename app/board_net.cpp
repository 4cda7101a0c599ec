#include "app/board_net.h"

#include <cstdio>

#include "app/board_requests.h"
#include "app/net.h"
#include "midend/daily_board.h"
#include "midend/daily_play.h"
#include "game/daily_stats.h"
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

// The share text's link, from the page's address in a browser and from
// settings.txt.
std::string shareLinkAtStart()
{
#ifdef __EMSCRIPTEN__
    const char* href = emscripten_run_script_string("location.href");
    return chosenShareLink(href ? href : "", pageHasServerMark(), loadShareUrl());
#else
    return chosenShareLink("", false, loadShareUrl());
#endif
}

bool anyResultWaits(const Midend& m)
{
    for (const DailyDay& d : m.daily.days) {
        if (d.posting == Posting::Pending) return true;
    }
    return false;
}

}  // namespace

void writeBoardChoices(const Midend& m)
{
    BoardSetting kept = loadBoardSetting();
    kept.choice = m.board.choice;
    kept.name = m.board.name;
    kept.resumeDaily = m.resumeDaily;
    kept.dailyIntroSeen = m.dailyIntroSeen;
    kept.deletePending = m.board.deleteToSend;
    kept.repostAsk = m.board.repostToAsk;
    if (!serverUrl.empty() && !seenWritten && !m.board.offline) kept.serverSeen = serverUrl;
    if (saveBoardSetting(kept) && !m.board.offline && !serverUrl.empty()) seenWritten = true;
}

void setServerFromCommandLine(const std::string& url) { commandLineServer = url; }

void startDailyBoard(Midend& m)
{
    m.shareLink = shareLinkAtStart();
    const BoardSetting settings = loadBoardSetting();
    m.board.choice = settings.choice;
    m.board.name = settings.name;
    m.board.deleteToSend = settings.deletePending;
    m.board.repostToAsk = settings.repostAsk;
#ifdef __EMSCRIPTEN__
    if (!pageHasServerMark()) return;  // a page from a static host asks nothing of anyone
    serverUrl.clear();
#else
    std::string given = !commandLineServer.empty() ? commandLineServer : settings.server;
    // A server that answered once is still asked while a result or a
    // deletion waits for it, even when this start is offline first.
    if (given.empty() && (anyResultWaits(m) || settings.deletePending)) given = settings.serverSeen;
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
    m.board.serverKnown = true;
    started = true;
}

Effects stepDailyBoard(Midend& m, Now now, int32_t shownDay)
{
    if (!started) return {};
    m.now = now;
    const uint64_t nowMs = now.ticks;
    NetAnswer answer;
    if (inFlight && takeNetAnswer(&answer)) {
        inFlight = false;
        const DayTable* before = dayTableOf(m, current.day);
        const int32_t rankBefore = before ? before->rank : 0;
        const int32_t ofBefore = before ? before->of : 0;
        takeBoardAnswer(m, current, answer, nowMs);
        // The traces of a table fetched and of a rank that the table now
        // shows, for the tests.
        const DayTable* after = dayTableOf(m, current.day);
        if (after && current.call == BoardCall::Top && answer.status == 200) {
            std::printf("daily top %d: %d results\n", static_cast<int>(current.day),
                        static_cast<int>(after->top.size()));
        }
        if (after && after->rank > 0 && (after->rank != rankBefore || after->of != ofBefore)) {
            std::printf("daily table %d: #%d of %d\n", static_cast<int>(current.day), static_cast<int>(after->rank),
                        static_cast<int>(after->of));
        }
        // The first answer from this server: it is the one seen.
        if (answer.status != 0 && !seenWritten && !serverUrl.empty()) m.owed.writeSettings = true;
    }
    // A notice is said once: it goes when the player leaves the page that showed it.
    const bool onBoardScreens =
        m.game.screen == DailyPage || m.game.screen == BoardAsk || m.game.screen == BoardName;
    if (onBoardScreens && !m.board.notice.empty()) noticeShown = true;
    if (!onBoardScreens && noticeShown) {
        m.board.notice.clear();
        noticeShown = false;
    }
    askForRefusedName(m);
    if (!inFlight) {
        NetRequest request;
        if (nextBoardRequest(m, nowMs, shownDay, playerKey, &request) && sendNet(request)) {
            current = request;
            inFlight = true;
        }
    }
    return takeEffects(m);
}

void stopDailyBoard()
{
    if (started) stopNet();
}
