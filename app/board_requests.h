#pragma once
// The daily board's requests to a score server (docs/SERVER.md) and what
// their answers change: the HTTP and JSON side of midend/daily_board.h.
// Display-free and network-free: a platform's transport (app/net.h)
// carries the requests, one at a time, and brings back the answers, so
// tests feed answers by hand.
#include <cstdint>
#include <string>

#include "midend/midend.h"

enum class BoardCall : int32_t { None, Post, Top, Me, Histogram, Rename, Delete };

struct NetRequest {
    BoardCall call = BoardCall::None;
    int32_t day = 0;     // Post, Top, Me, Histogram
    std::string method;  // GET, POST, PUT, DELETE
    std::string path;    // from the server's root: "/api/v1/..."
    std::string body;    // JSON, or "" for none
};

struct NetAnswer {
    int32_t status = 0;  // 0: no answer at all (offline, refused, timed out)
    std::string body;
    int32_t retryAfter = 0;  // seconds, from Retry-After
};

// A score server's address as the player gave it: https, or plain http
// only to a loopback address (127.0.0.0/8, [::1], localhost), with no user
// part, and without a query or fragment. Returns the address without a
// final "/", or "" with `why` saying what is wrong.
std::string checkedServerUrl(const std::string& url, std::string* why);

// The next request, if one is due: deleting (before anything else),
// renaming, the oldest pending result (when its retry time has come), then
// the table of the day shown on the daily page (`shownDay`, 0 when the page
// is not shown) when it is missing, more than a minute old or changed by a
// post; each fetch of the table is followed by the player's own place on
// it (for a day the server holds of them, while posting is on) and by the
// day's histogram. `key` is the player's key, made on first need by
// `needKey` (which may return "": then nothing is sent that needs one).
bool nextBoardRequest(Midend& m, uint64_t nowMs, int32_t shownDay, std::string (*needKey)(), NetRequest* out);

// Takes the answer to `request` into the board client and the days.
void takeBoardAnswer(Midend& m, const NetRequest& request, const NetAnswer& answer, uint64_t nowMs);
