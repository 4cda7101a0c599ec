#pragma once
// The one seam through which the rules read the millisecond tick count.
// The program points it at SDL's counter; tests point it at a value they set.
#include <cstdint>

using TickSource = uint32_t (*)();

uint32_t currentTicks();
void setTickSource(TickSource source);
// The source in use, so that whoever borrows the clock can give it back.
TickSource currentTickSource();

// The wall clock in Unix seconds, through a seam of its own: the daily
// board's day comes from it, and tests set it to any moment.
using UnixTimeSource = int64_t (*)();
int64_t currentUnixTime();
void setUnixTimeSource(UnixTimeSource source);
UnixTimeSource currentUnixTimeSource();
