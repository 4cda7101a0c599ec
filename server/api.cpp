/*
 * Routes JSON requests under /api/v1/ to one handler per route and turns every outcome into a
 * status code and a JSON body. handle splits the path from the query and answers health without
 * limits. Every other request is charged to a per-minute bucket keyed by an HMAC of the client
 * address; the daily routes then get their day parsed. Player routes also check and charge a
 * bucket keyed by an HMAC of the player key, so buckets and store rows are keyed by hashes, not
 * raw keys. Posting validates name, size, the day's window and a full replay before the store
 * answers stored, duplicate or capped, and a stored result drops the caches that top and histogram
 * fill.
 */
#include "server/api.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include <cstdio>
#include <mutex>

#include "game/daily.h"
#include "game/day.h"
#include "game/names.h"
#include "server/crypto.h"

using nlohmann::json;

namespace {

// The posting window in seconds: it opens 15 minutes before the day starts and closes 48 hours
// after it ends. dayWindow and the daily-cap Retry-After both use these.
constexpr int64_t kOpensBefore = 15 * 60;
constexpr int64_t kClosesAfter = 48 * 3600;

ApiResponse error(int status, const std::string& code, const std::string& message) {
    ApiResponse r;
    r.status = status;
    r.body = json{{"error", code}, {"message", message}}.dump();
    return r;
}

ApiResponse reply(int status, const json& body) {
    ApiResponse r;
    r.status = status;
    // Names and records are ASCII by the time they are stored; replace
    // anything else rather than throw.
    r.body = body.dump(-1, ' ', false, json::error_handler_t::replace);
    return r;
}

ApiResponse notFound() { return error(404, "not_found", "There is nothing at this address."); }

ApiResponse tooMany(int64_t now) {
    ApiResponse r = error(429, "too_many", "Too many requests: try again in a minute.");
    // Counts to the next minute boundary, where allowed's minute index now / 60 changes: at now =
    // 125 this gives 60 - 5 = 55, and the value runs from 1 to 60 for non-negative now.
    r.headers.emplace_back("Retry-After", std::to_string(60 - now % 60));
    return r;
}

// Reads s[from] to s[from + n - 1] without checking bounds, so callers must pass a range inside s;
// n = 0 gives true.
bool isDigits(const std::string& s, size_t from, size_t n) {
    for (size_t i = from; i < from + n; ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

// The body as a JSON object, or a 400.
bool readObject(const std::string& body, json& out, ApiResponse& fail) {
    // With exceptions off, parse returns a discarded value instead of throwing; arrays, numbers
    // and strings are refused too, because the later find calls need an object.
    out = json::parse(body, nullptr, false);
    if (out.is_discarded() || !out.is_object()) {
        fail = error(400, "malformed", "The body is not a JSON object.");
        return false;
    }
    return true;
}

// The player's key, lowercased, or a 400.
bool readPlayer(const json& body, std::string& key, ApiResponse& fail) {
    auto it = body.find("player");
    if (it == body.end() || !it->is_string()) {
        fail = error(400, "malformed", "\"player\" is missing: a key of 32 to 64 hex digits.");
        return false;
    }
    key = it->get<std::string>();
    // The length is judged before the loop, and the loop lowercases every character and clears hex
    // on any non-hex one. A 40-digit key with "AB" becomes "ab" and passes, so upper and lower
    // spellings hash to the same player.
    bool hex = key.size() >= kMinPlayerKeyDigits && key.size() <= kMaxPlayerKeyDigits;
    for (char& c : key) {
        if (c >= 'A' && c <= 'F') c = char(c - 'A' + 'a');
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) hex = false;
    }
    if (!hex) {
        fail = error(400, "bad_player", "\"player\" must be 32 to 64 hex digits (128 to 256 bits).");
        return false;
    }
    return true;
}

// The day goes out as its date text; the stored record is added only when withRecord is set.
json resultJson(const StoredResult& r, bool withRecord) {
    json j{{"day", dateOfDay(r.day)}, {"name", r.name}, {"score", r.score},
           {"shots", r.shots}, {"rank", r.rank}, {"of", r.of}};
    if (withRecord) j["record"] = r.record;
    return j;
}

}  // namespace

bool Api::readName(const json& body, std::string& name, ApiResponse& fail) const {
    auto it = body.find("name");
    if (it == body.end() || !it->is_string()) {
        fail = error(400, "malformed", "\"name\" is missing.");
        return false;
    }
    // The cleaned name is what gets checked, stored and echoed back, and an empty result counts as
    // invalid.
    name = boardName(it->get<std::string>());
    if (name.empty()) {
        fail = error(422, "bad_name",
                     "A name is 1 to " + std::to_string(kMaxBoardNameChars) +
                         " characters from ' ' to '~', not only spaces.");
        return false;
    }
    // The deny check runs on the cleaned name, so it sees exactly the text the board would show.
    if (deny_.denies(name)) {
        fail = error(422, "denied_name", "This name holds a word the board does not show.");
        return false;
    }
    return true;
}

// A text readDate rejects gives -1 (400 bad_date), and a real date before kFirstDailyDay gives 0
// (404). Any positive result is therefore a day the board can have.
int32_t parseDay(const std::string& text) {
    int64_t day = 0;
    if (!readDate(text, day)) return -1;
    return day < kFirstDailyDay ? 0 : int32_t(day);
}

// Before the window opens this returns now - opens, which is minus the seconds left: with opens =
// 1000 and now = 940 it gives -60, which results sends as Retry-After 60. After that it gives 0
// until 48 hours past the start of day + 1, then 1.
int64_t dayWindow(int32_t day, int64_t now) {
    int64_t opens = unixTimeOfDay(day) - kOpensBefore;
    if (now < opens) return now - opens;
    return now < unixTimeOfDay(day + 1) + kClosesAfter ? 0 : 1;
}

bool Api::allowed(const std::string& hash, int64_t now) {
    if (limits_.ratePerMinute <= 0) return true;
    uint64_t bucket = 0;
    // Up to the first 8 bytes of the hash, read big-endian, form the bucket key. Address and
    // player hashes share one limiter and are told apart only by these bytes.
    for (size_t i = 0; i < 8 && i < hash.size(); ++i) bucket = bucket << 8 | uint8_t(hash[i]);
    return rates_.take(bucket, now / 60, limits_.ratePerMinute);
}

std::string Api::addressHash(const std::string& client) {
    // The distinct prefixes make an address and a player key with the same text hash differently
    // under the store's secret.
    return hmacSha256(store_.secret(), "address " + client);
}

std::string Api::playerHash(const std::string& key) { return hmacSha256(store_.secret(), "player " + key); }

ApiResponse Api::handle(const ApiRequest& request) {
    // Without a '?' find returns npos, so path is the whole target and query stays empty. With
    // one, query is everything after the first '?': "/api/v1/health?x" gives path "/api/v1/health"
    // and query "x".
    std::string path = request.target.substr(0, request.target.find('?'));
    std::string query = request.target.size() > path.size() ? request.target.substr(path.size() + 1) : "";
    const std::string prefix = "/api/v1/";
    if (path.compare(0, prefix.size(), prefix) != 0) return notFound();
    std::string rest = path.substr(prefix.size());

    try {
        // Health comes before the rate check, so a monitor polling it is never answered with 429.
        if (rest == "health") return health(request);
        // Everything else counts against the client address's rate.
        if (!allowed(addressHash(request.client), request.now)) return tooMany(request.now);
        if (rest == "player") return player(request);

        // daily/{day}/{what}
        const std::string daily = "daily/";
        // The search starts after "daily/" to find the slash that ends the day text: "daily/D/top"
        // gives what = "top". Anything after that slash, further slashes included, must match a
        // route name exactly.
        size_t slash = rest.find('/', daily.size());
        if (rest.compare(0, daily.size(), daily) != 0 || slash == std::string::npos) return notFound();
        std::string what = rest.substr(slash + 1);
        if (what != "results" && what != "top" && what != "me" && what != "histogram") return notFound();
        // The day is parsed only after the route name has matched, so an unknown route answers 404
        // even when the date is bad.
        int32_t day = parseDay(rest.substr(daily.size(), slash - daily.size()));
        if (day < 0) return error(400, "bad_date", "The day is a UTC date written YYYY-MM-DD.");
        if (day == 0) return error(404, "before_first_day", "The first daily board was 2026-12-01.");
        if (what == "top") return top(request, day, query);
        if (what == "histogram") return histogram(request, day);
        if (what == "me") return me(request, day);
        return results(request, day);
    } catch (const StoreError&) {
        return error(503, "database", "The database is unavailable; try again soon.");
    } catch (const std::exception&) {
        // Nothing a client sends should get here; if it does, it must not
        // take the server down with it.
        return error(500, "internal", "The server could not handle this request.");
    }
}

// Holding healthMutex_ serialises concurrent health requests, which share written_, lastWrite_,
// writeFault_ and shownState_.
std::string Api::databaseState(int64_t now) {
    std::lock_guard<std::mutex> lock(healthMutex_);
    std::string state = store_.health();
    if (state == "ok") {
        // A database that reads may still take no writes (a full disk):
        // try a small one now and then, so that a balancer that stopped
        // sending posts still sees the recovery.
        const auto at = std::chrono::steady_clock::now();
        // The first call always probes, and after that at most once per kHealthWriteEvery. The
        // steady clock keeps wall-clock jumps from stalling or flooding probes, and between probes
        // the last outcome stays in writeFault_.
        if (!written_ || at - lastWrite_ >= kHealthWriteEvery) {
            written_ = true;
            lastWrite_ = at;
            try {
                store_.probeWrite(now);
                writeFault_.clear();
            } catch (const StoreError& e) {
                writeFault_ = e.what();
            }
        }
        // A failing write can only downgrade "ok"; any other state the store reports is returned
        // as it is.
        if (!writeFault_.empty()) state = "write failing";
    }
    // The cause goes to the log once per change, never to the client.
    if (state != shownState_) {
        if (state == "ok")
            std::fprintf(stderr, "quarv-server: health: the database is ok again\n");
        else if (state == "write failing")
            std::fprintf(stderr, "quarv-server: health: the database takes no writes: %s\n", writeFault_.c_str());
        else
            std::fprintf(stderr, "quarv-server: health: the database is %s\n", state.c_str());
        // Updating after logging means each change is logged once, and starting from "ok" means a
        // healthy start logs nothing.
        shownState_ = state;
    }
    return state;
}

ApiResponse Api::health(const ApiRequest& request) {
    if (request.method != "GET") return error(405, "method", "Use GET.");
    std::string state = databaseState(request.now);
    // Any state other than "ok" answers 503 and names the state in the body; the fault's text goes
    // only to the log.
    return reply(state == "ok" ? 200 : 503, json{{"service", "quarv"}, {"database", state}});
}

// The body of a player's request, the player's hash, and the player's own
// rate; or the answer that refuses it.
bool Api::readPlayerRequest(const ApiRequest& request, json& body, std::string& hash, ApiResponse& fail) {
    std::string key;
    // handle has already charged the address, so a player request takes from two buckets. A
    // malformed body or key fails before the player's bucket is touched.
    if (!readObject(request.body, body, fail) || !readPlayer(body, key, fail)) return false;
    hash = playerHash(key);
    if (!allowed(hash, request.now)) {
        fail = tooMany(request.now);
        return false;
    }
    return true;
}

ApiResponse Api::player(const ApiRequest& request) {
    const std::string& method = request.method;
    if (method != "PUT" && method != "DELETE") return error(405, "method", "Use PUT or DELETE.");
    json body;
    ApiResponse fail;
    std::string hash;
    if (!readPlayerRequest(request, body, hash, fail)) return fail;
    if (method == "PUT") {
        std::string name;
        if (!readName(body, name, fail)) return fail;
        store_.rename(hash, name);
        return reply(200, json{{"name", name}});
    }
    // Both caches are cleared for every day, since the removed player may have results on any day;
    // deleting nothing leaves them as they are.
    int64_t deleted = store_.removePlayer(hash);
    if (deleted > 0) {
        topCache_.clear();
        histogramCache_.clear();
    }
    return reply(200, json{{"deleted", deleted}});
}

ApiResponse Api::top(const ApiRequest& request, int32_t day, const std::string& query) {
    if (request.method != "GET") return error(405, "method", "Use GET.");
    int limit = 10;
    if (!query.empty()) {
        const std::string lim = "limit=";
        std::string n = query.compare(0, lim.size(), lim) == 0 ? query.substr(lim.size()) : "";
        // The 3-digit cap keeps stoi in range before its value is compared. Any other query is
        // refused, including "limit=5&x=1", because n then holds non-digits.
        if (n.empty() || n.size() > 3 || !isDigits(n, 0, n.size()) || std::stoi(n) < 1 || std::stoi(n) > kMaxTopLimit)
            return error(400, "bad_limit", "limit is a number from 1 to 100.");
        limit = std::stoi(n);
    }
    ApiResponse cached;
    uint64_t generation = 0;
    // The generation from this lookup goes back to put together with the body built after the
    // miss.
    if (topCache_.get(day, limit, cached.body, generation)) return cached;
    json rows = json::array();
    for (const TopRow& row : store_.top(day, limit))
        rows.push_back({{"rank", row.rank}, {"name", row.name}, {"score", row.score}, {"shots", row.shots}});
    ApiResponse fresh = reply(200, json{{"day", dateOfDay(day)}, {"results", rows}});
    topCache_.put(day, limit, fresh.body, generation);
    return fresh;
}

ApiResponse Api::histogram(const ApiRequest& request, int32_t day) {
    if (request.method != "GET") return error(405, "method", "Use GET.");
    ApiResponse cached;
    uint64_t generation = 0;
    if (histogramCache_.get(day, 0, cached.body, generation)) return cached;
    std::vector<int64_t> counts(kHistogramBands, 0);
    int64_t of = 0;
    for (const ScoreCount& c : store_.scoreCounts(day)) {
        // Negative scores fall into band 0, and scores from 20 * 500 = 10000 up fall into the
        // last, open band. A score of 1234 lands in band 2, which covers 1000 to 1499.
        int64_t band = std::max<int64_t>(c.score, 0) / kHistogramBand;
        counts[size_t(std::min<int64_t>(band, kHistogramBands - 1))] += c.count;
        of += c.count;
    }
    // A refused histogram is not cached, so the next request recounts from the store.
    if (of < kMinHistogramResults)
        return error(404, "too_few", "The day has fewer than 5 results: too few to show how they spread.");
    json buckets = json::array();
    for (int i = 0; i < kHistogramBands; ++i) {
        // to is the band's highest score, 499 for band 0; the last band has a null to.
        json to = i + 1 < kHistogramBands ? json(int64_t(i + 1) * kHistogramBand - 1) : json(nullptr);
        buckets.push_back({{"from", int64_t(i) * kHistogramBand}, {"to", to}, {"count", counts[size_t(i)]}});
    }
    ApiResponse fresh = reply(200, json{{"day", dateOfDay(day)}, {"of", of}, {"buckets", buckets}});
    histogramCache_.put(day, 0, fresh.body, generation);
    return fresh;
}

ApiResponse Api::me(const ApiRequest& request, int32_t day) {
    if (request.method != "POST") return error(405, "method", "Use POST.");
    json body;
    ApiResponse fail;
    std::string hash;
    if (!readPlayerRequest(request, body, hash, fail)) return fail;
    StoredResult mine;
    if (!store_.find(day, hash, mine)) return error(404, "no_result", "This player has no result for that day.");
    // `below` with `of` gives the share of others beaten, which ties hide from `rank`.
    json j = resultJson(mine, true);
    j["below"] = mine.below;
    return reply(200, j);
}

ApiResponse Api::results(const ApiRequest& request, int32_t day) {
    if (request.method != "POST") return error(405, "method", "Use POST.");
    json body;
    ApiResponse fail;
    std::string hash;
    if (!readPlayerRequest(request, body, hash, fail)) return fail;

    std::string name;
    if (!readName(body, name, fail)) return fail;
    auto rec = body.find("record");
    if (rec == body.end() || !rec->is_string())
        return error(400, "malformed", "\"record\" is missing: the text QD1 <day> <shots>.");
    const std::string text = rec->get<std::string>();
    // Size is checked before the window, the parse and the replay, so an oversized record costs no
    // replay.
    if (text.size() > kMaxRecordBytes) return error(413, "record_too_large", "A record is at most 4096 bytes.");

    // A negative window turns into a Retry-After of its magnitude; 1 means closed and carries no
    // retry.
    int64_t window = dayWindow(day, request.now);
    if (window < 0) {
        ApiResponse r = error(425, "not_open", "That day's board is not open yet.");
        r.headers.emplace_back("Retry-After", std::to_string(-window));
        return r;
    }
    if (window > 0) return error(422, "closed", "That day is closed: results are taken until 48 hours after it ends.");

    DailyRecord parsed;
    std::string why;
    if (!parseDailyRecord(text, parsed, why)) return error(422, "bad_record", "The record does not read: " + why);
    // Shots and day are checked on the parsed record before replay, which is the costly step.
    if (parsed.shots.size() > kMaxRecordShots) return error(422, "too_many_shots", "A record has at most 40 shots.");
    if (parsed.day != day) return error(422, "other_day", "The record is of another day.");

    // On a Game of its own: every API thread replays at once.
    const DailyReplay replay = replayDailyRecord(parsed);
    if (!replay.ok) return error(422, "bad_record", "The record does not replay: " + replay.error);

    NewResult result;
    result.day = day;
    result.playerHash = hash;
    result.name = name;
    result.score = replay.score;
    result.shots = replay.shots;
    // The record is stored as dailyRecordText rebuilds it from the parsed form, not as it was
    // posted.
    result.record = dailyRecordText(parsed);
    result.postedAt = request.now;
    // A cap bucket is attached only when a cap is set. It is keyed by the address hash under its
    // own "cap " prefix, and the store enforces it by answering Capped.
    if (limits_.dailyCap > 0) {
        result.capBucket = "cap " + addressHash(request.client);
        result.cap = limits_.dailyCap;
    }
    StoredResult stored;
    switch (store_.post(result, stored)) {
    case PostOutcome::Stored:
        // A result below every table anyone may ask for changes none;
        // this process's own tables are then never stale, other
        // processes' for at most the cache's life. Every result moves
        // the histogram.
        if (stored.rank <= kMaxTopLimit) topCache_.dropDay(day);
        histogramCache_.dropDay(day);
        return reply(201, json{{"score", stored.score}, {"shots", stored.shots}, {"rank", stored.rank}, {"of", stored.of}});
    case PostOutcome::AlreadyPosted: {
        json j = resultJson(stored, true);
        j["error"] = "already_posted";
        j["message"] = "This player has a result for that day already; the first one counts.";
        return reply(409, j);
    }
    case PostOutcome::Capped: {
        ApiResponse r = error(429, "daily_cap", "Too many new results from this address today.");
        // The cap counts by the result's day, so it holds until that
        // day closes.
        r.headers.emplace_back("Retry-After", std::to_string(unixTimeOfDay(day + 1) + kClosesAfter - request.now));
        return r;
    }
    }
    // Reached only if post returns a value outside the three handled cases.
    return error(500, "internal", "Something went wrong.");
}
