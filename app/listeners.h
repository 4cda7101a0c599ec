#pragma once
// What runs after every frame, reading what the rules recorded
// (game/events.h): checkpoints and sound. Then the record is cleared.
#include "midend/midend.h"

void afterFrame(Midend& m);
