#pragma once
// Draws a display list with GL. Needs a current context in the state
// setFrameGlState() leaves.
#include <cstdint>

#include "render/display_list.h"

void replay(const DisplayList& list);

// Test hook: false replays every command as recorded, the reference the
// savings are compared with: no kept play screen, no filtered background.
void setReplaySavings(bool enabled);

// What the last replay did, for tests and benchmarks.
struct ReplayReport {
    uint64_t frames = 0;            // lists replayed so far
    bool playScreenDrawn = false;   // the last one drew the play screen's commands
    bool backgroundFromCopy = false;  // ... and its background from the filtered copy
};
const ReplayReport& replayReport();

// Puts the current GL context into the state every frame is drawn in
// (projection, blending, alpha test, client arrays, texture mode). Start-up
// calls it, and so do tests that draw without the whole start-up.
void setFrameGlState();
