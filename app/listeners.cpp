/*
 * Runs the sound and checkpoint steps after each frame, then clears that frame's recorded events.
 */
#include "app/listeners.h"

#include "app/checkpoint.h"
#include "app/sound.h"

void afterFrame(Midend& m)
{
    soundAfterFrame(m);
    checkpointAfterFrame();
    // Cleared last, after both steps, so the next frame records from empty.
    m.events = GameEvents{};
}
