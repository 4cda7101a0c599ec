#pragma once
// The time an action or a tick runs at, brought in by whoever runs the
// game: the millisecond tick count (SDL's on the desktop and in the page,
// a script's or a test's own otherwise) and the wall clock in Unix seconds,
// from which the daily board's day comes.
#include <cstdint>

struct Now {
    uint32_t ticks = 0;
    int64_t unixSeconds = 0;
};
