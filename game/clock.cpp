#include "game/clock.h"

namespace {
uint32_t noTicks() { return 0; }
TickSource tickSource = noTicks;
}  // namespace

uint32_t currentTicks() { return tickSource(); }

void setTickSource(TickSource source) { tickSource = source ? source : noTicks; }
