#pragma once
// The JSON API under /api/v1/, apart from the network: a request in, a
// response out. The HTTP layer (server/http.cpp) has already bounded the
// request's size and time.
#include <cstdint>

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <utility>
#include <vector>

#include "server/deny_list.h"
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
    bool readName(const nlohmann::json& body, std::string& name, ApiResponse& fail) const;

    Store& store_;
    ApiLimits limits_;
    const DenyList& deny_;
    TopCache topCache_;
};

// The day a result may be posted for, given the time: from 15 minutes
// before it starts to 48 hours after it ends. Negative: seconds until it
// opens; 0: open; 1: closed.
int64_t dayWindow(int32_t day, int64_t now);

// The day of "YYYY-MM-DD": the day number from 1, 0 for a real date before
// the first daily day, -1 for a text that is no date.
int32_t parseDay(const std::string& text);
