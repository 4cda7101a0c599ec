#pragma once
// When a running game is worth saving, so that a crash costs at most the
// shot in flight: after every resolved shot, on every change of screen and,
// in a TIMED game, whenever its clock has run a second since the last save;
// never while a shot runs. The tick asks once, after its rule steps, and
// hands a save to the platform as an effect (Effects::save).
#include "midend/midend.h"

// The game as it stands is what the file holds (just loaded, or saved).
void markSaved(Midend& m);

// Whether this tick reached a point worth saving; it then counts as saved.
bool savePointReached(Midend& m);
