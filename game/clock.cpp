#include "game/clock.h"

namespace {
uint32_t noTicks() { return 0; }
TickSource source = noTicks;
}  // namespace

uint32_t currentTicks() { return source(); }

void setTickSource(TickSource ticks) { source = ticks ? ticks : noTicks; }

TickSource currentTickSource() { return source; }
