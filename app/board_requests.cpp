#include "app/board_requests.h"

#include <nlohmann/json.hpp>

#include "game/daily.h"
#include "midend/daily_board.h"
#include "midend/daily_play.h"
#include "game/day.h"

using json = nlohmann::json;

namespace {
constexpr uint64_t kTableFreshMs = 60 * 1000;
constexpr uint64_t kTableRetryMs = 5 * 1000;

bool isLoopbackHost(const std::string& host)
{
    if (host == "localhost" || host == "[::1]") return true;
    // 127.a.b.c, written as four plain numbers.
    int parts = 0;
    size_t at = 0;
    while (at <= host.size()) {
        size_t dot = host.find('.', at);
        if (dot == std::string::npos) dot = host.size();
        const std::string part = host.substr(at, dot - at);
        if (part.empty() || part.size() > 3 || part.find_first_not_of("0123456789") != std::string::npos) return false;
        if (std::stoi(part) > 255 || (parts == 0 && part != "127")) return false;
        parts += 1;
        at = dot + 1;
    }
    return parts == 4;
}

json parsed(const std::string& body)
{
    json j = json::parse(body, nullptr, false);
    return j.is_object() ? j : json::object();
}

int32_t intOf(const json& j, const char* key)
{
    auto it = j.find(key);
    if (it == j.end() || !it->is_number_integer()) return 0;
    const int64_t v = it->get<int64_t>();
    return v < 0 || v > INT32_MAX ? 0 : static_cast<int32_t>(v);
}

std::string stringOf(const json& j, const char* key)
{
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : "";
}

std::string dayPath(int32_t day, const char* what) { return "/api/v1/daily/" + dateOfDay(day) + "/" + what; }

std::string recordOf(const DailyDay& d) { return dailyRecordText(DailyRecord{d.result.day, d.shots}); }
}  // namespace

std::string checkedServerUrl(const std::string& url, std::string* why)
{
    std::string rest;
    bool plain = false;
    if (url.compare(0, 8, "https://") == 0) {
        rest = url.substr(8);
    } else if (url.compare(0, 7, "http://") == 0) {
        rest = url.substr(7);
        plain = true;
    } else {
        *why = "the address must start with https:// (or http:// for this computer)";
        return "";
    }
    for (char c : url) {
        if (c <= ' ' || c > '~' || c == '?' || c == '#' || c == '@' || c == '\\') {
            *why = "the address may hold no spaces, user part, query or fragment";
            return "";
        }
    }
    const size_t slash = rest.find('/');
    const std::string authority = rest.substr(0, slash);
    std::string host = authority;
    if (!host.empty() && host[0] == '[') {
        const size_t close = host.find(']');
        if (close == std::string::npos) {
            *why = "the address's host does not read";
            return "";
        }
        host = host.substr(0, close + 1);
    } else {
        host = host.substr(0, host.find(':'));
    }
    if (host.empty()) {
        *why = "the address has no host";
        return "";
    }
    if (plain && !isLoopbackHost(host)) {
        *why = "plain http:// is only for this computer (127.0.0.1, [::1], localhost); use https://";
        return "";
    }
    std::string checked = url;
    while (checked.size() > (plain ? 7u : 8u) && checked.back() == '/') checked.pop_back();
    return checked;
}

bool nextBoardRequest(Midend& m, uint64_t nowMs, int32_t shownDay, std::string (*needKey)(), NetRequest* out)
{
    DailyBoard& b = m.board;
    if (!b.serverKnown) return false;
    *out = NetRequest{};
    // After a failure only the table is asked for until the retry is due.
    const bool due = nowMs >= b.nextPostMs;
    if (b.deleteToSend && due) {
        const std::string key = needKey();
        if (key.empty()) {
            // No key was ever made: the server holds nothing of this player.
            takeDeletion(m);
            return false;
        }
        *out = NetRequest{BoardCall::Delete, 0, "DELETE", "/api/v1/player", json{{"player", key}}.dump()};
        return true;
    }
    if (b.nameToSend && b.choice == PostChoice::Yes && due) {
        const std::string key = needKey();
        if (key.empty()) {
            b.nameToSend = false;
            return false;
        }
        *out = NetRequest{BoardCall::Rename, 0, "PUT", "/api/v1/player", json{{"player", key}, {"name", b.name}}.dump()};
        return true;
    }
    const int32_t day = dayToPost(m.daily.days, b);
    if (day != 0 && due) {
        const std::string key = needKey();
        const DailyDay* d = dailyDayOf(m, day);
        if (!key.empty() && d) {
            *out = NetRequest{BoardCall::Post, day, "POST", dayPath(day, "results"),
                              json{{"name", b.name}, {"player", key}, {"record", recordOf(*d)}}.dump()};
            return true;
        }
    }
    if (shownDay <= 0) return false;
    DayTable* table = nullptr;
    for (DayTable& t : b.tables) {
        if (t.day == shownDay) table = &t;
    }
    // A table not loaded yet is tried again sooner, though not every frame.
    const uint64_t fresh = table && table->loaded ? kTableFreshMs : kTableRetryMs;
    if (!table || table->refresh || nowMs >= table->fetchedMs + fresh) {
        *out = NetRequest{BoardCall::Top, shownDay, "GET", dayPath(shownDay, "top") + "?limit=10", ""};
        return true;
    }
    // The player's own place, only for a day the server holds of them, and
    // only while posting is on (after deleting their results it is off).
    const DailyDay* d = dailyDayOf(m, shownDay);
    const bool mine = d && d->posting == Posting::Posted && b.choice == PostChoice::Yes && !b.deleteToSend;
    if (table->meDue && !mine) table->meDue = false;
    if (table->meDue) {
        const std::string key = needKey();
        if (key.empty()) {
            table->meDue = false;
            return false;
        }
        *out = NetRequest{BoardCall::Me, shownDay, "POST", dayPath(shownDay, "me"), json{{"player", key}}.dump()};
        return true;
    }
    if (table->bandsDue) {
        *out = NetRequest{BoardCall::Histogram, shownDay, "GET", dayPath(shownDay, "histogram"), ""};
        return true;
    }
    return false;
}

void takeBoardAnswer(Midend& m, const NetRequest& request, const NetAnswer& answer, uint64_t nowMs)
{
    DailyBoard& b = m.board;
    b.offline = answer.status == 0;
    const json body = parsed(answer.body);
    const std::string error = stringOf(body, "error");
    const bool again = answer.status == 0 || answer.status == 429 || answer.status >= 500;
    if (request.call != BoardCall::Post && answer.status >= 200 && answer.status < 300) {
        // The server answers again: what waits goes now, not at the end of its delay.
        b.postFailures = 0;
        b.nextPostMs = 0;
    }
    if ((request.call == BoardCall::Rename || request.call == BoardCall::Delete) && again) {
        takePostVerdict(m, 0, PostVerdict::Retry, error, answer.retryAfter, nowMs);
        return;
    }
    switch (request.call) {
    case BoardCall::None: break;
    case BoardCall::Post: {
        const DailyDay* d = dailyDayOf(m, request.day);
        const bool ours = answer.status == 409 && d && stringOf(body, "record") == recordOf(*d);
        const PostVerdict verdict = judgePostAnswer(answer.status, error, ours);
        takePostVerdict(m, request.day, verdict, error, answer.retryAfter, nowMs);
        if (verdict == PostVerdict::Posted) {
            DayTable& t = dayTableFor(m, request.day);
            t.rank = intOf(body, "rank");
            t.of = intOf(body, "of");
            t.below = -1;
            t.refresh = true;  // the table has changed: fetched again at once when shown
        }
        break;
    }
    case BoardCall::Top: {
        DayTable& t = dayTableFor(m, request.day);
        t.fetchedMs = nowMs;
        // Whatever the answer, the next try is a minute on: an offline or
        // busy server is not asked again at once.
        t.refresh = false;
        if (answer.status != 200) break;
        t.meDue = true;
        t.bandsDue = true;
        auto rows = body.find("results");
        if (rows == body.end() || !rows->is_array()) break;
        t.top.clear();
        for (const json& row : *rows) {
            if (!row.is_object() || t.top.size() == 10) continue;
            t.top.push_back(BoardRow{intOf(row, "rank"), drawableText(stringOf(row, "name"), 16), intOf(row, "score"),
                                     intOf(row, "shots")});
        }
        t.loaded = true;
        break;
    }
    case BoardCall::Me: {
        DayTable& t = dayTableFor(m, request.day);
        t.meDue = false;  // asked again with the next table
        if (answer.status == 200) {
            t.rank = intOf(body, "rank");
            t.of = intOf(body, "of");
            const auto below = body.find("below");
            t.below = below != body.end() && below->is_number_integer() ? intOf(body, "below") : -1;
        } else if (answer.status == 404 && error == "no_result") {
            // The server holds nothing of the player's that day (an
            // operator removed it, or the database was replaced): the page
            // must not say POSTED, and it is not sent again.
            t.rank = 0;
            t.of = 0;
            t.below = -1;
            DailyDay* d = dailyDayOf(m, request.day);
            if (d && d->posting == Posting::Posted) {
                d->posting = Posting::Refused;
                m.owed.writeDailyFile = true;
            }
        }
        break;
    }
    case BoardCall::Histogram: {
        DayTable& t = dayTableFor(m, request.day);
        t.bandsDue = false;  // asked again with the next table
        if (answer.status == 0) break;
        t.bandsFetchedMs = nowMs;
        if (answer.status == 404 && error == "too_few") {
            t.bands.clear();
            t.bandsOf = 0;
            t.tooFew = true;
            break;
        }
        auto buckets = body.find("buckets");
        if (answer.status != 200 || buckets == body.end() || !buckets->is_array()) break;
        // Kept only whole: bands that do not read, or counts that do not
        // sum to `of`, would draw a picture the server never sent.
        std::vector<ScoreBand> bands;
        int64_t sum = 0;
        for (const json& bucket : *buckets) {
            if (!bucket.is_object() || bands.size() == 64) break;
            const auto to = bucket.find("to");
            ScoreBand band{intOf(bucket, "from"), to != bucket.end() && to->is_null() ? -1 : intOf(bucket, "to"),
                           intOf(bucket, "count")};
            sum += band.count;
            bands.push_back(band);
        }
        if (bands.empty() || bands.size() != buckets->size() || sum != intOf(body, "of")) break;
        t.bands = std::move(bands);
        t.bandsOf = static_cast<int32_t>(sum);
        t.tooFew = false;
        break;
    }
    case BoardCall::Rename:
        b.nameToSend = false;
        if (answer.status == 422 && (error == "bad_name" || error == "denied_name")) {
            b.nameWanted = true;
            b.notice = "NAME REFUSED: CHOOSE ANOTHER";
        }
        break;
    case BoardCall::Delete:
        if (answer.status == 200) {
            takeDeletion(m);
            b.notice = "YOUR RESULTS ARE DELETED";
        } else {
            // A refusal that waiting will not mend (a key the server cannot
            // read): said once, and no longer kept.
            b.deleteToSend = false;
            m.owed.writeSettings = true;
            b.notice = "NOT DELETED: TRY AGAIN LATER";
        }
        break;
    }
}
