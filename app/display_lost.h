#pragma once
// The desktop's display can go away under the game (the X server ends or is
// killed, the session is closed). SDL and GL then end the process from
// inside whichever call found out, so the quit's save would never run.

// From now on, a lost connection to the display calls `save` (which must
// not touch the display) and ends the process with status 1, an end the
// player did not ask for.
void saveWhenDisplayIsLost(void (*save)());
