#pragma once
// One pass of the main loop, the same on every platform: every queued event,
// one frame, the swap, then the listeners (checkpoints, sound). Both
// platforms run it through runOwedFrames: the desktop after a delay, a
// browser from its frame callback.
#include <SDL.h>

#include "app/frame_pace.h"
#include "render/screens.h"

struct LoopPlatform {
    SDL_Window* window = nullptr;           // null: nothing to swap (tests)
    const RecordingSteps* drawing = nullptr;  // the steps that record the picture; null: not drawn
};

// Runs one iteration. False once quit has been asked for: that frame is
// still drawn and shown, and the caller then saves and ends.
bool loopIteration(const LoopPlatform& platform);

// One wake-up of either platform's loop: the game frames owed since the
// last wake-up `elapsedMs` ago, events handled in the first, only the last
// one drawn on `window` (if any). Stops after a frame that asked to quit.
// Returns the number of frames run.
int runOwedFrames(FramePace& pace, double elapsedMs, SDL_Window* window, const RecordingSteps* drawing);

// Asks the loop to end after the current iteration (window close, Escape,
// a termination signal).
void requestQuit();
bool quitRequested();
// Forgets a quit request (tests run several loops in one process).
void resetQuit();
