#include "midend/daily_board.h"

#include <algorithm>

#include "game/names.h"
#include "game/state.h"

const DayTable* dayTableOf(const Midend& m, int32_t day)
{
    for (const DayTable& t : m.board.tables) {
        if (t.day == day) return &t;
    }
    return nullptr;
}

DayTable& dayTableFor(Midend& m, int32_t day)
{
    for (DayTable& t : m.board.tables) {
        if (t.day == day) return t;
    }
    // A few days' tables are plenty; the oldest fetched goes first.
    constexpr size_t kKeptTables = 8;
    if (m.board.tables.size() >= kKeptTables) {
        auto oldest = std::min_element(m.board.tables.begin(), m.board.tables.end(),
                                       [](const DayTable& a, const DayTable& b) { return a.fetchedMs < b.fetchedMs; });
        m.board.tables.erase(oldest);
    }
    m.board.tables.push_back(DayTable{});
    m.board.tables.back().day = day;
    return m.board.tables.back();
}

int32_t dayToPost(const std::vector<DailyDay>& days, const DailyBoard& board)
{
    if (!board.serverKnown || board.choice != PostChoice::Yes || board.nameWanted) return 0;
    if (boardName(board.name).empty()) return 0;
    int32_t first = 0;
    for (const DailyDay& d : days) {
        if (d.posting != Posting::Pending || !d.result.ended) continue;
        if (first == 0 || d.result.day < first) first = d.result.day;
    }
    return first;
}

PostVerdict judgePostAnswer(int32_t status, const std::string& errorCode, bool storedRecordIsOurs)
{
    if (status == 200 || status == 201) return PostVerdict::Posted;
    // The first result of a day counts: ours when the record is ours (an
    // answer lost on the way), someone else's under our key otherwise.
    if (status == 409) return storedRecordIsOurs ? PostVerdict::Posted : PostVerdict::Refused;
    if (status == 0 || status == 425 || status == 429 || status >= 500) return PostVerdict::Retry;
    if (status == 422 && errorCode == "closed") return PostVerdict::Closed;
    if (status == 422 && (errorCode == "bad_name" || errorCode == "denied_name")) return PostVerdict::NameRefused;
    if (status >= 400 && status < 500) return PostVerdict::Refused;
    // A 1xx or 3xx (redirects are not followed): nothing was taken; try later.
    return PostVerdict::Retry;
}

uint64_t retryDelayMs(int32_t failures, int32_t retryAfterSeconds)
{
    constexpr uint64_t kFirstMs = 2000;
    constexpr uint64_t kMostMs = 5 * 60 * 1000;
    const int32_t doublings = std::clamp(failures - 1, 0, 20);
    const uint64_t grown = std::min(kFirstMs << doublings, kMostMs);
    const uint64_t asked = static_cast<uint64_t>(std::clamp(retryAfterSeconds, 0, 24 * 3600)) * 1000;
    return std::max(grown, asked);
}

namespace {
std::string upperWords(const std::string& code)
{
    std::string text = drawableText(code, 24);
    for (char& c : text) {
        if (c == '_') c = ' ';
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}
}  // namespace

void takePostVerdict(Midend& m, int32_t day, PostVerdict verdict, const std::string& errorCode, int32_t retryAfterSeconds,
                     uint64_t nowMs)
{
    DailyBoard& b = m.board;
    DailyDay* d = dailyDayOf(m, day);
    if (verdict == PostVerdict::Retry) {
        b.postFailures += 1;
        b.nextPostMs = nowMs + retryDelayMs(b.postFailures, retryAfterSeconds);
        return;
    }
    b.postFailures = 0;
    b.nextPostMs = 0;
    switch (verdict) {
    case PostVerdict::Posted:
        if (d) d->posting = Posting::Posted;
        break;
    case PostVerdict::Closed:
        if (d) d->posting = Posting::Closed;
        b.notice = "TOO LATE TO POST #" + std::to_string(day);
        break;
    case PostVerdict::NameRefused:
        b.nameWanted = true;
        b.notice = "NAME REFUSED: CHOOSE ANOTHER";
        break;
    case PostVerdict::Refused:
        if (d) d->posting = Posting::Refused;
        b.notice = "NOT POSTED #" + std::to_string(day) + ": " + upperWords(errorCode.empty() ? "refused" : errorCode);
        break;
    case PostVerdict::Retry: break;
    }
    if (d) m.owed.writeDailyFile = true;
}

void takeDeletion(Midend& m)
{
    for (DailyDay& d : m.daily.days) {
        if (d.posting == Posting::Posted) d.posting = Posting::Refused;
    }
    m.board.deleteToSend = false;
    m.board.tables.clear();
    m.owed.writeDailyFile = true;
    m.owed.writeSettings = true;
}

namespace {
std::string dayStatus(const Midend& m, int32_t day)
{
    const DailyBoard& b = m.board;
    // Whatever a day says, the deletion comes first.
    if (b.deleteToSend) return "DELETION WAITING";
    const DailyDay* d = dailyDayOf(m, day);
    if (!d) return "";
    switch (d->posting) {
    case Posting::Posted: return "POSTED";
    case Posting::Closed: return "TOO LATE TO POST";
    case Posting::Refused: return "NOT POSTED";
    case Posting::Pending: break;
    }
    if (b.choice != PostChoice::Yes) return "NOT POSTED: POSTING IS OFF";
    if (b.nameWanted) return "WAITING FOR A NAME";
    if (!d->result.ended) return "POSTED WHEN THE GAME ENDS";
    return "WAITING TO POST";
}

// The other results: all but the player's own.
int32_t othersOf(const DayTable& t) { return t.of - 1; }
}  // namespace

std::string boardStatusLine(const Midend& m, int32_t day)
{
    // Offline is said beside what is true of the day, never in its place.
    const std::string status = dayStatus(m, day);
    if (!m.board.offline) return status;
    return status.empty() ? "OFFLINE" : status + " - OFFLINE";
}

int32_t betterThanPercent(const DayTable& t)
{
    if (t.rank <= 0 || t.below < 0 || othersOf(t) <= 0 || t.below > othersOf(t)) return -1;
    return static_cast<int32_t>(int64_t{t.below} * 100 / othersOf(t));
}

std::string drawableText(const std::string& text, size_t most)
{
    std::string out = text.substr(0, most);
    for (char& c : out) {
        if (c < kNameFirstChar || c > kNameLastChar) c = '?';
    }
    return out;
}

// --- the screens ---

namespace {
void openNameScreen(Midend& m)
{
    m.board.draft = m.board.name;
    m.board.nameMissing = false;
    m.game.screen = BoardName;
}
}  // namespace

bool askToPostAfterDaily(Midend& m)
{
    if (!m.board.serverKnown || m.board.choice != PostChoice::Unasked) return false;
    m.board.question = BoardQuestion::Post;
    m.game.screen = BoardAsk;
    return true;
}

void askPostingChoice(Midend& m)
{
    if (!m.board.serverKnown) return;
    m.board.question = BoardQuestion::Post;
    m.game.screen = BoardAsk;
}

void askToDelete(Midend& m)
{
    if (!m.board.serverKnown) return;
    m.board.question = BoardQuestion::Delete;
    m.game.screen = BoardAsk;
}

void answerBoardQuestion(Midend& m, bool yes)
{
    DailyBoard& b = m.board;
    b.notice.clear();
    if (b.question == BoardQuestion::Delete) {
        if (yes) {
            b.deleteToSend = true;
            b.repostToAsk = true;
            b.nameToSend = false;
            // Whoever deletes their results has stopped posting; the page
            // offers posting again.
            b.choice = PostChoice::No;
            m.owed.writeSettings = true;
        }
        m.game.screen = DailyPage;
        return;
    }
    if (b.question == BoardQuestion::Repost) {
        // Asked once. Yes: every ranked result the server may no longer
        // hold goes again (the deletion, if still waiting, goes first); the
        // server takes those of open days and answers `closed` for the
        // rest. No: they stay unposted for good.
        b.repostToAsk = false;
        m.owed.writeSettings = true;
        if (yes) {
            for (DailyDay& d : m.daily.days) {
                if (d.posting == Posting::Posted || d.posting == Posting::Refused) {
                    d.posting = Posting::Pending;
                    m.owed.writeDailyFile = true;
                }
            }
        }
        openNameScreen(m);
        return;
    }
    if (b.choice != (yes ? PostChoice::Yes : PostChoice::No)) m.owed.writeSettings = true;
    b.choice = yes ? PostChoice::Yes : PostChoice::No;
    if (yes && b.repostToAsk) {
        b.question = BoardQuestion::Repost;
        return;  // BoardAsk stays, asking the next question
    }
    if (yes) {
        openNameScreen(m);
    } else {
        m.game.screen = DailyPage;
    }
}

void typeBoardName(Midend& m, int32_t code)
{
    std::string& draft = m.board.draft;
    if (code < kNameFirstChar || code > kNameLastChar || draft.size() >= kMaxBoardNameChars) return;
    draft.push_back(static_cast<char>(code));
    m.board.nameMissing = false;
}

void eraseBoardName(Midend& m)
{
    if (!m.board.draft.empty()) m.board.draft.pop_back();
}

void leaveBoardName(Midend& m)
{
    DailyBoard& b = m.board;
    // No name, or one the server refused: nothing can be posted, so posting is off.
    if ((boardName(b.name).empty() || b.nameWanted) && b.choice == PostChoice::Yes) {
        b.choice = PostChoice::No;
        m.owed.writeSettings = true;
    }
    b.nameWanted = false;
    m.game.screen = DailyPage;
}

void confirmBoardName(Midend& m)
{
    DailyBoard& b = m.board;
    const std::string name = boardName(b.draft);
    if (name.empty()) {
        // Nothing the server would take (only spaces, or nothing): the
        // screen stays and says why.
        b.nameMissing = true;
        return;
    }
    if (name != b.name || b.nameWanted) {
        b.name = name;
        m.owed.writeSettings = true;
        // A new name reaches the server's player; after a refusal the
        // pending result carries it.
        b.nameToSend = !b.nameWanted;
    }
    b.nameWanted = false;
    b.nameMissing = false;
    b.notice.clear();
    m.game.screen = DailyPage;
}

void askForRefusedName(Midend& m)
{
    if (!m.board.nameWanted || m.game.screen != DailyPage) return;
    openNameScreen(m);
}
