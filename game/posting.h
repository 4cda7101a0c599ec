#pragma once
// Where a ranked day's result stands with the score server. Kept per day in
// the daily file, so that nothing waiting is forgotten over a quit, a crash
// or a spell offline.
#include <cstdint>

enum class Posting : int32_t {
    Pending,  // not yet acknowledged by a server: it is sent when it can be
    Posted,   // the server holds it
    Closed,   // the server's day closed before it arrived: kept here, never sent again
    Refused,  // the server would not take it (a 4xx other than a retry): not sent again
};
