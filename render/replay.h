#pragma once
// Draws a display list with GL. Needs a current context in the state
// setFrameGlState() leaves.
#include <cstdint>

#include "render/display_list.h"

void replay(const DisplayList& list);

// Asks SDL for what replay needs of the window it will draw into: the
// stencil buffer in which the still layers' composite counts fragments.
// Call before the window is made. QUARV_COMPOSITE=0 in the environment
// leaves the composite out (and asks for no stencil), to measure what it
// saves.
void askForReplayBuffers();

// Test hook: false replays every command as recorded, the reference the
// savings are compared with: no kept play screen, no filtered background,
// no composite.
void setReplaySavings(bool enabled);

// What the last replay did, for tests and benchmarks.
struct ReplayReport {
    uint64_t frames = 0;            // lists replayed so far
    bool playScreenDrawn = false;   // the last one drew the play screen's commands
    bool backgroundFromCopy = false;  // ... and its background from the filtered copy
    bool layersFromComposite = false;  // ... and the layers over it from their composite
    bool onlyWhereShowing = false;  // ... and what lies beneath only around its opaque tiles
};
const ReplayReport& replayReport();

// Puts the current GL context into the state every frame is drawn in
// (projection, blending, alpha test, client arrays, texture mode). Start-up
// calls it, and so do tests that draw without the whole start-up.
void setFrameGlState();
