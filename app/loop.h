#pragma once
// One pass of the main loop, the same on every platform: every queued event,
// one frame, the swap, then the listeners (checkpoints, sound). The desktop
// calls it from a paced loop; a browser calls it from its frame callback.
#include <SDL.h>

#include "game/frame.h"

struct LoopPlatform {
    SDL_Window* window = nullptr;           // null: nothing to swap (tests)
    const FrameDrawing* drawing = nullptr;  // the steps that record the picture; null: rules only (tests)
};

// Runs one iteration. False once quit has been asked for: that frame is
// still drawn and shown, and the caller then saves and ends.
bool loopIteration(const LoopPlatform& platform);

// Asks the loop to end after the current iteration (window close, Escape,
// a termination signal).
void requestQuit();
bool quitRequested();
// Forgets a quit request (tests run several loops in one process).
void resetQuit();
