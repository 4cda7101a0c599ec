#pragma once
// The JSON API under /api/v1/, apart from the network: a request in, a
// response out. The HTTP layer (server/http.cpp) has already bounded the
// request's size and time.
#include <chrono>
#include <cstdint>

#include <mutex>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <utility>
#include <vector>

#include "server/deny_list.h"
#include "server/rate_limiter.h"
#include "server/store.h"
#include "server/top_cache.h"

struct ApiLimits {
    int64_t ratePerMinute = 60;  // per client address and per player key; 0: none
    int64_t dailyCap = 20;       // new ranked results per client address and day; 0: none
};

// The server's own bounds on a record, before any replay. The game's reader
// allows more shots (game/daily.h); no HARD game gets near 40.
constexpr size_t kMaxRecordBytes = 4096;
constexpr size_t kMaxRecordShots = 40;
// A player key: 32 to 64 hex digits, 128 to 256 bits.
constexpr size_t kMinPlayerKeyDigits = 32;
constexpr size_t kMaxPlayerKeyDigits = 64;
constexpr int kMaxTopLimit = 100;
// The histogram's bands: fixed, whatever the day's results, the last one
// open. Below kMinHistogramResults it is not shown, so that no single
// player's score can be read off it.
constexpr int32_t kHistogramBand = 500;
constexpr int kHistogramBands = 21;
constexpr int64_t kMinHistogramResults = 5;
// Health writes to the database at most this often.
constexpr std::chrono::seconds kHealthWriteEvery{5};

struct ApiRequest {
    std::string method;
    std::string target;  // path and query
    std::string body;
    std::string client;  // the address the limits count by
    int64_t now = 0;     // Unix seconds
};

struct ApiResponse {
    int status = 200;
    std::string body;  // JSON
    std::vector<std::pair<std::string, std::string>> headers;
};

class Api {
public:
    Api(Store& store, ApiLimits limits, const DenyList& deny) : store_(store), limits_(limits), deny_(deny) {}
    ApiResponse handle(const ApiRequest& request);

private:
    // One function per route; the rate of the client's address is taken
    // before any but health.
    ApiResponse health(const ApiRequest& request);
    ApiResponse player(const ApiRequest& request);
    ApiResponse top(const ApiRequest& request, int32_t day, const std::string& query);
    ApiResponse histogram(const ApiRequest& request, int32_t day);
    ApiResponse me(const ApiRequest& request, int32_t day);
    ApiResponse results(const ApiRequest& request, int32_t day);

    bool readName(const nlohmann::json& body, std::string& name, ApiResponse& fail) const;
    bool readPlayerRequest(const ApiRequest& request, nlohmann::json& body, std::string& hash, ApiResponse& fail);
    // False when the bucket has had its requests this minute.
    bool allowed(const std::string& hash, int64_t now);
    std::string playerHash(const std::string& key);
    std::string addressHash(const std::string& client);
    // "ok", or the database's state; writes at most every kHealthWriteEvery.
    std::string databaseState(int64_t now);

    Store& store_;
    ApiLimits limits_;
    const DenyList& deny_;
    RateLimiter rates_;
    TopCache topCache_;
    TopCache histogramCache_;

    std::mutex healthMutex_;
    std::chrono::steady_clock::time_point lastWrite_{};
    bool written_ = false;
    std::string writeFault_;   // "" while writes succeed
    std::string shownState_ = "ok";  // the state the log last named
};

// The day a result may be posted for, given the time: from 15 minutes
// before it starts to 48 hours after it ends. Negative: seconds until it
// opens; 0: open; 1: closed.
int64_t dayWindow(int32_t day, int64_t now);

// The day of "YYYY-MM-DD" (game/day.h): the day number from 1, 0 for a real
// date before the first daily day, -1 for a text that is no date.
int32_t parseDay(const std::string& text);
