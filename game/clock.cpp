/*
 * Keeps one process-wide tick source and one wall-clock source as function pointers. A null setter
 * argument restores the default (ticks of 0, or std::time), so callers never test for null.
 */
#include "game/clock.h"

#include <ctime>

namespace {
uint32_t noTicks() { return 0; }
TickSource source = noTicks;

int64_t systemTime() { return static_cast<int64_t>(std::time(nullptr)); }
UnixTimeSource wallClock = systemTime;
}  // namespace

uint32_t currentTicks() { return source(); }

void setTickSource(TickSource ticks) { source = ticks ? ticks : noTicks; }

TickSource currentTickSource() { return source; }

int64_t currentUnixTime() { return wallClock(); }

void setUnixTimeSource(UnixTimeSource clock) { wallClock = clock ? clock : systemTime; }

UnixTimeSource currentUnixTimeSource() { return wallClock; }
